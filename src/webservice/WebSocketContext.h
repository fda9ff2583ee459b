#pragma once

#include <string>

#include "webservice/PrivateBusClient.h"
#include "webservice/host/HostWebSocket.h"

namespace Quorvale::LUMO {

/// The subscription of one WebSocket to the federation notifications. While it lives, a bus thread sends each
/// notification to the socket; when its destructor has returned, nothing is sent any more.
class WebSocketContext {
 public:
  /// Connects and subscribes, or throws.
  explicit WebSocketContext(HostWebSocket& socket);
  /// Unsubscribes if the broker can be reached.
  ~WebSocketContext();

 private:
  PrivateBusClient client{PrivateBusClient::Purpose::WebSocket};
  std::string subscriptionId;
};

}  // namespace Quorvale::LUMO
