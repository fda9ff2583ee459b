/*
 * Builds a session in the order of its members, each from the one before: the service on the
 * connection manager, the process logger on the service's queue name and callbacks, and the logger
 * from that.
 */
#include "webservice/BusSession.h"

namespace Quorvale::LUMO {
namespace {

Bus::MessageServiceSettings DefaultSettingsOn(const std::shared_ptr<Bus::AmqpConnectionManager>& manager) {
  Bus::MessageServiceSettings settings;
  settings.connectionManager = manager;
  return settings;
}

}  // namespace

BusSession::BusSession(const std::shared_ptr<Bus::AmqpConnectionManager>& manager)
    : manager(manager),
      service(DefaultSettingsOn(manager)),
      processLogger(service.GetQueueName(), service.GetPublishCallback(), service.GetRegisterBroadcastCallback()),
      logger(processLogger.CreateTraceLogger(std::string(Bus::kModuleName) + "_WebService")) {
  // Possible only now, since the logger itself needs the finished service.
  service.SetTraceLogger(logger);
}

}  // namespace Quorvale::LUMO
