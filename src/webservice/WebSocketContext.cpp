#include "webservice/WebSocketContext.h"

#include "foundation/json/Utf8.h"
#include "messagelibrary/NotificationMessages.h"

namespace Quorvale::LUMO {
namespace {

using namespace Processing::MessageLibrary::LUMO_NotificationMessages;

class WebSocketCommunicatorRoutedMessageCallback final : public Bus::Interfaces::IBroadcastCallback {
 public:
  explicit WebSocketCommunicatorRoutedMessageCallback(HostWebSocket& socket) : socket(socket) {}

  void OnBroadcast(std::shared_ptr<Bus::GenericMessage> message) override {
    const LUMO_NotificationWebSocketCommunicatorRoutedMessage push(message->header, message->body);
    // A client closes the socket on a text message that is not UTF-8, and every later notification with it.
    const std::string text = ReplaceInvalidUtf8(push.json.value);
    socket.SendMessage(HostWebSocket::kTextMessage, text.data(), text.size());
  }

 private:
  HostWebSocket& socket;
};

}  // namespace

WebSocketContext::WebSocketContext(HostWebSocket& socket) {
  client.Receive(LUMO_NotificationWebSocketCommunicatorRoutedMessage::kName,
                 std::make_shared<WebSocketCommunicatorRoutedMessageCallback>(socket));
  LUMO_NotificationSubscribeRequest request(NotificationComponent::Federation);
  const auto reply = client.GetService().SendRequest(request);
  if (!reply || reply->header.HasError()) {
    throw Bus::CorvaneException("The notification service did not take the subscription.", Bus::Failure::kGeneral);
  }
  subscriptionId = LUMO_NotificationSubscribeResponse(reply->header, reply->body).subscriptionId.value;
}

WebSocketContext::~WebSocketContext() {
  try {
    LUMO_NotificationUnsubscribeRoutedMessage message(subscriptionId);
    client.PublishFarewell(message);
  } catch (const std::exception&) {
    // The queue goes with the client, so whatever the service still pushes reaches nobody.
  }
}

}  // namespace Quorvale::LUMO
