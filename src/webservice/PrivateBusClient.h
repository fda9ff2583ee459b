#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "messagebus/messaging/MessageService.h"

namespace Quorvale::LUMO {

/// A service on two broker connections of its own, for one download or one WebSocket, so that a slow client holds up
/// nobody else. No monitor watches it: when it cannot reconnect within its time-out, it stays down.
class PrivateBusClient {
 public:
  enum class Purpose { Download, WebSocket };

  /// Connects, or throws.
  explicit PrivateBusClient(Purpose purpose);
  /// No callback runs afterwards.
  ~PrivateBusClient() { manager->BeginShutdown(); }

  Bus::MessageService& GetService() { return *service; }

  /// Hands the messages of that name that are sent to the client's queue to `callback`.
  void Receive(std::string_view messageName, std::shared_ptr<Bus::Interfaces::IBroadcastCallback> callback);

  /// Publishes the client's last message, or throws. While the link reconnects it waits up to 10 s for it, but a link
  /// that is down for good fails it at once. No attempt to reach the broker goes on past those 10 s, and afterwards
  /// nothing waits for it for more than a second or two, so that the client ends soon after whatever the broker does.
  /// Nothing but the client's end may follow.
  void PublishFarewell(Bus::MessageBase& message);

 private:
  std::shared_ptr<Bus::AmqpConnectionManager> manager;
  std::unique_ptr<Bus::MessageService> service;
};

}  // namespace Quorvale::LUMO
