#pragma once

#include <memory>

#include "messagebus/messaging/MessageService.h"
#include "tracelogging/ProcessLogger.h"

namespace Quorvale::LUMO {

/// What one successful initialisation produced: the plug-in's service and its loggers, on one connection manager.
/// Requests share it, so a re-initialisation takes nothing from under them. It ends with its last user, which must not
/// be a bus thread, and never waits for the broker to come back.
struct BusSession {
  /// Connects, or throws.
  explicit BusSession(const std::shared_ptr<Bus::AmqpConnectionManager>& manager);
  ~BusSession() { manager->BeginShutdown(); }

  const std::shared_ptr<Bus::AmqpConnectionManager> manager;
  Bus::MessageService service;
  /// After the service, through which it makes its last flush.
  Corvane::CorvaneUtilities::TraceLogging::ProcessLogger processLogger;
  const std::shared_ptr<Bus::Interfaces::ITraceLogger> logger;
};

}  // namespace Quorvale::LUMO
