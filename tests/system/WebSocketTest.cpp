/*
 * Opens fake sockets on a started plugin and follows each one from subscription to cancellation.
 * Opening a FakeSocket makes the plugin subscribe, Push sends to the subscriber, and the end of
 * the socket's scope closes it and brings the Unsubscribe. That is why the sockets live in inner
 * blocks wherever the cancellation is checked. The other tests cover the cases in which no context
 * is created.
 */
#include "support/Relay.h"
#include "system/PluginFixture.h"

namespace Quorvale::Testing {
namespace {

using WebSocket = PluginFixture;

TEST_F(WebSocket, GetsEveryPushThatParsesAndUnsubscribesWhenItCloses) {
  StartPlugin();
  {
    const FakeSocket socket(*plugin);
    const WireMessage subscription = services->Take("Subscribed");
    EXPECT_EQ(subscription.body, R"({"component":"Federation"})");
    EXPECT_THAT(subscription.Header("ReplyTo"), StartsWith("LUMOServer_fed_ws_receive_"));

    // A text message that is not UTF-8 would make the client close the socket, and the push after it would be lost.
    const char* notUtf8 = "{\"json\":\"a \xC0 byte\"}";
    for (const char* push : {R"({"json":"{\"id\":1}"})", R"({"json":{}})", "{}", notUtf8, R"({"json":"end"})"})
      Push(subscription, push);
    // Five pushes give four messages, because one of the two without a string is dropped and the
    // other arrives empty. The byte C0 is replaced by U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_TRUE(Eventually([&] { return socket.Messages().size() == 4; }));
    EXPECT_THAT(socket.Messages(), ElementsAre(R"({"id":1})", "", "a \xEF\xBF\xBD byte", "end"));
  }
  EXPECT_EQ(services->Take("Unsubscribe").body, R"({"subscriptionId":"S"})");
}

TEST_F(WebSocket, AnotherHandlerOrARefusedSubscriptionGivesNoContext) {
  StartPlugin();
  // The handler name must match exactly: other case or a trailing space leaves even the close
  // handler unset, unlike the refused subscriptions below.
  for (const char* name : {"websocket", "WebSocket "}) {
    const FakeSocket socket(*plugin, name);
    EXPECT_FALSE(socket.context || socket.closeHandler) << name;
  }
  // An error reply and an id of the wrong type both count as a refusal, whereas a missing or null
  // id does not, as the next test shows.
  const std::pair<const char*, Headers> replies[] = {{"{}", kServiceError}, {R"({"subscriptionId":1})", {}}};
  for (const auto& reply : replies) {
    services->On("SubscribeRequest", [reply](BarePeer& service, const WireMessage& request) {
      service.Reply(request, reply.first, reply.second);
    });
    const FakeSocket socket(*plugin);
    EXPECT_TRUE(!socket.context && socket.closeHandler) << reply.first;
  }
}

TEST_F(WebSocket, ASubscriptionWithoutAnIdStaysOpenAndIsCancelledWithTheEmptyId) {
  StartPlugin();
  for (const char* reply : {"{}", R"({"subscriptionId":null})"}) {
    services->On("SubscribeRequest", [reply](BarePeer& service, const WireMessage& request) {
      service.Reply(request, reply);
      // This handler replaces the fixture's, so it has to queue "Subscribed" itself. Passing on
      // the request's headers keeps the ReplyTo that Push needs.
      service.Send(service.Name(), "Subscribed", request.body, request.headers);
    });
    {
      const FakeSocket socket(*plugin);
      ASSERT_TRUE(socket.context) << reply;
      Push(services->Take("Subscribed"), R"({"json":"pushed"})");
      EXPECT_TRUE(Eventually([&] { return !socket.Messages().empty(); })) << reply;
    }
    EXPECT_EQ(services->Take("Unsubscribe").body, R"({"subscriptionId":""})") << reply;
  }
}

TEST_F(WebSocket, ABrokerThatCannotBeReachedGivesNoContextButAWrittenCloseHandler) {
  Relay relay(broker.port);
  relay.SetMode(Relay::Mode::HangUp);
  StartPlugin(relay.Port());
  const FakeSocket socket(*plugin);
  EXPECT_TRUE(!socket.context && socket.closeHandler);
  // Shows that the plugin did try to connect, so the missing context comes from the dropped
  // connection.
  EXPECT_GT(relay.AcceptedCount(), 0);
}

}  // namespace
}  // namespace Quorvale::Testing
