#include "webservice/PrivateBusClient.h"

#include "messagebus/config/BusConfigurationManager.h"

namespace Quorvale::LUMO {
namespace {

constexpr std::int32_t kConnectTimeoutMs = 30000;
// Long enough for a link to come back after a short outage, and short enough that closing is not held up by a long one.
constexpr std::chrono::milliseconds kFarewellPatience(10000);

std::shared_ptr<Bus::AmqpConnectionManager> MakePrivateManager() {
  auto settings = Bus::AmqpConnectionManager::ApplyConfiguration(Bus::BusConfigurationManager::GetCurrent());
  settings.connectTimeoutMs = kConnectTimeoutMs;
  return std::make_shared<Bus::AmqpConnectionManager>(std::move(settings));
}

}  // namespace

PrivateBusClient::PrivateBusClient(Purpose purpose) : manager(MakePrivateManager()) {
  Bus::MessageServiceSettings settings;
  settings.serviceName += purpose == Purpose::Download ? "_file_receive" : "_ws_receive";
  settings.instanceId = Bus::MakeShortId();
  settings.connectionManager = manager;

  // A download's queue is not unbound first: it goes with its connections, and packets may still be pouring in.
  Bus::MessageSubscriberBuilder plainSubscriber(Bus::MakeQueueName(settings.serviceName, settings.instanceId));
  plainSubscriber.connectionManager = manager;
  if (purpose == Purpose::Download) settings.subscriberBuilder = &plainSubscriber;
  service = std::make_unique<Bus::MessageService>(settings);
}

void PrivateBusClient::Receive(std::string_view messageName,
                               std::shared_ptr<Bus::Interfaces::IBroadcastCallback> callback) {
  service->GetSubscriber().RegisterMessageNameCallback(std::string(messageName), std::move(callback));
}

// An attempt to reconnect that began before lasts no longer than the patience, and one that begins meanwhile ends by
// the same deadline. The client ends next, so from then on nothing waits for the broker: a reconnect that outlasts the
// patience ends, so that the publish fails instead of waiting for it, and a publish that stalls is broken off soon.
void PrivateBusClient::PublishFarewell(Bus::MessageBase& message) {
  const auto deadline = std::chrono::steady_clock::now() + kFarewellPatience;
  manager->CapConnectAttempts(deadline);
  manager->WaitForPublisher(deadline);
  manager->BeginShutdown();
  service->Publish(message);
}

}  // namespace Quorvale::LUMO
