/*
 * Checks how the publisher and consumer connections of an AmqpConnectionManager open, fail,
 * reconnect and shut down against a broker. A Relay between the two can forward, refuse, hang up
 * or freeze the link at a chosen moment, while a BarePeer acts on the same exchange as a separate
 * client. A test usually brings the link or the exchange into trouble, makes a call, and judges by
 * failure texts, the manager's log and last error, the count of accepted connections and the time
 * taken. Many then forward again and show that the service recovers.
 */
#include <functional>
#include <future>

#include "messagebus/transport/AmqpConsumerConnection.h"
#include "messagebus/transport/ConnectPolicy.h"
#include "messagebus/transport/WireFormat.h"
#include "support/BusFixture.h"
#include "support/Relay.h"
#include "support/SendBuffers.h"

namespace Quorvale::Testing {
namespace {

using namespace Bus;

// AMQP builds a method id from class and method: 20 * 65536 + 40 = 1310760 is the closing of a
// channel by the broker.
constexpr const char* kChannelClosed = "AMQP Server Exception. Method Id: 1310760";

/// A publisher of its own on the manager's publisher connection.
std::unique_ptr<MessagePublisher> PublisherOf(const std::shared_ptr<AmqpConnectionManager>& manager) {
  MessagePublisherSettings settings("S");
  settings.connectionManager = manager;
  return std::make_unique<MessagePublisher>(settings);
}

// Managers made with NewManagerWith, or with the relay's port, go through the relay and can be
// disturbed. Those made without a port reach the broker directly and are untouched by the relay's
// mode.
class Connection : public BusFixture {
 protected:
  template <class Change>
  std::shared_ptr<AmqpConnectionManager> NewManagerWith(Change change) const {
    AmqpConnectionSettings settings = broker.Settings(relay.Port());
    change(settings);
    return std::make_shared<AmqpConnectionManager>(settings);
  }

  /// A channel of the consumer connection that receives, from now on, what is sent to a new queue of that name.
  static std::shared_ptr<AmqpChannel> ConsumeFrom(AmqpConnectionManager& manager, const std::string& queue) {
    const auto channel = manager.CreateConsumerChannel();
    manager.DeclareQueue(*channel, queue, false, true);
    // The key becomes Corvane, the queue's name and #, which matches any number of further words.
    // So a message of any name that is sent to this queue arrives.
    manager.BindQueue(*channel, queue, {queue, "#"}, true);
    // Reading begins last, when queue and binding are in place.
    manager.GetConsumerConnection().StartConsuming();
    return channel;
  }

  /// Has the broker close the service's publisher channel with a message that is too large, and refuse to have it
  /// reopened, since the exchange is then of another type.
  void CloseItsChannelForGood(MessageService& service) const {
    BarePeer peer(broker);
    // The old exchange has to go first, because a broker refuses to declare an existing exchange
    // with another type.
    peer.DeleteExchange();
    peer.DeclareExchange("fanout");
    TextMessage oversized("Echo", "Ask", std::string(5 << 20, 'x'));
    // Nothing is thrown here: the publish does not wait for the broker's verdict, and the closing
    // of the channel shows later.
    service.Publish(oversized);
  }

  // Gives code and text in the form that FailureOf uses, or an empty text while no error is
  // recorded, so tests can poll it.
  static std::string LastErrorOf(const AmqpConnectionManager& manager) {
    CorvaneException error("", 0);
    return manager.GetLastError(error) ? std::to_string(error.GetCode()) + ' ' + error.what() : "";
  }

  // The base class with its broker is built before this member, so the port is known here.
  Relay relay{broker.port};
};

TEST(ConnectPolicy, OnlyPassingFailuresAreRetriedAndNoneThatFailsAtOnceWithoutAPause) {
  EXPECT_EQ(RetryPause(AMQP_STATUS_SOCKET_ERROR), 5000ms);
  EXPECT_GT(RetryPause(AMQP_STATUS_HOSTNAME_RESOLUTION_FAILED), 0ms);
  // A pause of 0 ms means another attempt at once, while an empty result, as in the next check,
  // means no further attempt.
  EXPECT_EQ(RetryPause(AMQP_STATUS_TIMEOUT), 0ms);
  EXPECT_FALSE(RetryPause(AMQP_STATUS_OK) || RetryPause(AMQP_STATUS_SSL_PEER_VERIFY_FAILED));
  // A name that merely begins like an address is still checked. Addresses of both families and an
  // empty host are not.
  EXPECT_TRUE(VerifiesHostName("10.broker"));
  EXPECT_FALSE(VerifiesHostName("10.1.2.3") || VerifiesHostName("fe80::1") || VerifiesHostName(""));
}

TEST(ConnectPolicy, AnAttemptEndsByTheCapAndNoneBeginsWithoutAMillisecondLeft) {
  // The largest duration stands for no cap at all, so the calculation must not add to it.
  constexpr auto kNoCap = std::chrono::steady_clock::duration::max();
  // An attempt gets the least of the connect time-out, the time to the cap and 10 s: 180 s without
  // a cap gives 10 s, and with 4 s left gives 4 s. The time left is cut to whole milliseconds, so
  // 1999 us gives 1 ms, while 999 us gives 0 and no attempt. A connect time-out of 0 ms is
  // different: it still yields an attempt, of 0 ms.
  const struct {
    std::chrono::milliseconds connectTimeout;
    std::chrono::steady_clock::duration untilCap;
    std::optional<std::chrono::milliseconds> attempt;
  } cases[] = {
      {180s, kNoCap, 10s}, {3s, kNoCap, 3s},    {0ms, kNoCap, 0ms},          {180s, 4s, 4s},
      {3s, 4s, 3s},        {180s, 1999us, 1ms}, {180s, 999us, std::nullopt}, {180s, -2s, std::nullopt},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(AttemptTimeout(test.connectTimeout, test.untilCap), test.attempt)
        << test.connectTimeout.count() << " ms, " << test.untilCap.count() << " ns left";
  }
}

TEST_F(Connection, ARefusedLoginFailsAtOnceAndKeepsThePasswordToItself) {
  const auto manager = NewManagerWith([](auto& settings) { settings.password = "wrong secret"; });
  // The id is 10 * 65536 + 50 = 655410, by which the broker closes the whole connection and not
  // just a channel.
  EXPECT_EQ(FailureOf([&] { manager->CreatePublisherChannel(); }),
            "-251024 Error logging in to RabbitMQ. AMQP Server Exception. Method Id: 655410");
  // A single line shows that there was no second attempt. Neither this text nor the failure above
  // may contain the password.
  EXPECT_THAT(manager->TakeLog(), ElementsAre("Connecting to AMQP with 180000ms timeout..."));
}

TEST_F(Connection, OneThatCouldNotBeMadeIsNotKept) {
  // A negative time-out means no limit, which the log calls infinite. Even so, a refused
  // connection must end the call.
  const auto manager = NewManagerWith([](auto& settings) { settings.connectTimeoutMs = -1; });
  relay.SetMode(Relay::Mode::Refuse);
  EXPECT_EQ(FailureOf([&] { manager->CreatePublisherChannel(); }),
            "-251022 Error opening TCP socket. RabbitMQ client (rabbitmq-c) status code: -9");
  relay.SetMode(Relay::Mode::Forward);
  // The failed attempt must leave nothing behind: the next call connects anew and gets the first
  // channel number.
  EXPECT_EQ(manager->CreatePublisherChannel()->id, 1);
  EXPECT_TRUE(Logs(*manager, "Connecting to AMQP with infinite timeout..."));
}

TEST_F(Connection, AChannelIdCanBeUsedAgainAfterARefusalOrARemoval) {
  BarePeer peer(broker);
  peer.DeleteExchange();
  peer.DeclareExchange("fanout");
  const auto manager = NewManager();
  // The channel asks for a topic exchange under a name that now belongs to a fanout exchange, so
  // the broker closes it. Its number must become free, as the next creation shows.
  EXPECT_EQ(FailureOf([&] { manager->CreateConsumerChannel(); }),
            "-251030 Error declaring topic exchange. Channel ID: 1. Exchange name: \"" + broker.exchange + "\". " +
                kChannelClosed);

  peer.DeleteExchange();
  EXPECT_EQ(manager->CreateConsumerChannel()->id, 1);
  EXPECT_EQ(manager->CreateConsumerChannel()->id, 2);
  manager->GetConsumerConnection().RemoveChannel(1);
  // Channel 2 is still open, yet the new one gets 1 and not 3: the freed number is used first.
  EXPECT_EQ(manager->CreateConsumerChannel()->id, 1);
}

TEST_F(Connection, ARefusedRequestHasItsTextAndTheChannelServesTheNext) {
  const auto manager = NewManager();
  const auto channel = manager->CreateConsumerChannel();
  // AMQP reserves names that begin with amq. for the broker, so this declaration is refused and
  // the channel closed.
  EXPECT_EQ(FailureOf([&] { manager->DeclareQueue(*channel, "amq.reserved", false, true); }),
            "-251026 Error declaring queue. Channel ID: 1. Queue name: \"amq.reserved\". Durable: 0. Exclusive: 0. "
            "Auto Delete: 1. " +
                std::string(kChannelClosed));
  const std::string queue = MakeShortId();
  // The queue has not been declared yet, so the broker refuses the binding and closes the channel
  // a second time.
  EXPECT_EQ(FailureOf([&] {
              manager->BindQueue(*channel, queue, {"a", "b"}, true);
            }),
            "-251028 Error binding queue. Channel ID: 1. Queue name: \"" + queue + "\". Exchange name: \"" +
                broker.exchange + "\". Binding key: \"Corvane.a.b\". " + kChannelClosed);

  // The same channel object goes on working after both refusals, so it was reopened on the way.
  manager->DeclareQueue(*channel, queue, false, true);
  manager->RebindAll(*channel, true);
  manager->BindQueue(*channel, queue, {"a", "b"}, true);
  // The order of the parts matters: Corvane.b.a is another key than Corvane.a.b and gets a
  // consumer of its own.
  manager->BindQueue(*channel, queue, {"b", "a"}, true);
  EXPECT_EQ(BarePeer(broker).ConsumerCount(queue), 2U) << "one consumer for each distinct binding";
}

TEST_F(Connection, ARequestWaitsOutAReconnectAndGetsItsReply) {
  const auto echo = NewEcho();
  const auto manager = NewManager(relay.Port());
  const auto service = NewService(manager);
  relay.SetMode(Relay::Mode::HangUp);
  relay.Cut();
  // The service starts with two links, one to publish and one to consume. Six accepted connections
  // mean at least four new attempts, so at least one link tried its login more than once.
  ASSERT_TRUE(Eventually([&] { return relay.AcceptedCount() >= 6; })) << "a login that is cut is tried again";

  // Begun before the relay forwards again, so that the request can meet the broken link and has to
  // wait for the new one.
  auto answered = std::async(std::launch::async, [&] { return Echoes(*service); });
  relay.SetMode(Relay::Mode::Forward);
  EXPECT_TRUE(answered.get());
  EXPECT_TRUE(Logs(*manager, "Publisher connection attempting to reconnect to AMQP..."));
  EXPECT_TRUE(Logs(*manager, "Attempting to reconnect to AMQP..."));
  // Failed attempts on the way to a successful reconnect are not recorded as the last error.
  EXPECT_EQ(LastErrorOf(*manager), "");
}

TEST_F(Connection, AFailedReconnectIsRecordedAndPublishesThenFail) {
  // The reconnect is given up after this second, which keeps the wait for the recorded error
  // short.
  const auto manager = NewManagerWith([](auto& settings) { settings.connectTimeoutMs = 1000; });
  MessagePublisherSettings settings("S");
  settings.connectionManager = manager;
  MessagePublisher publisher(settings);
  relay.SetMode(Relay::Mode::HangUp);
  relay.Cut();
  ASSERT_TRUE(Eventually([&] { return !LastErrorOf(*manager).empty(); }));
  EXPECT_THAT(LastErrorOf(*manager), StartsWith("-251024 Error logging in to RabbitMQ. AMQP Client Error Code: "));
  TextMessage message("Nobody", "Name");
  // Once the reconnect has been given up, a publish reports a status at once instead of waiting
  // for a link.
  EXPECT_EQ(FailureOf([&] { publisher.GetCallback()->Publish(message, false); }),
            "-251032 Error publishing message. AMQP status: -7");
}

TEST(ShortStrings, ANameFitsUpToTheLongestThatTheProtocolCarriesCountedToItsFirstNul) {
  // A short string of AMQP carries its length in a single byte, which is what bounds these names.
  const std::string longest(kLongestShortString, 'n');
  EXPECT_TRUE(FitShortStrings({}));
  EXPECT_TRUE(FitShortStrings({"", longest}));
  EXPECT_FALSE(FitShortStrings({"short", longest + 'n'}));
  // The whole string is four characters over the limit, but the count stops at the NUL after cut
  // and so comes to 3.
  EXPECT_TRUE(FitShortStrings({std::string("cut\0", 4) + longest}));
}

TEST_F(Connection, ANameTooLongForTheProtocolFailsItsCallAndLeavesTheLinkAlone) {
  const auto echo = NewEcho();
  const auto manager = NewManager(relay.Port());
  const auto service = NewService(manager);
  // The service already has channel 1 of the consumer connection, which is why the texts below
  // name channel 2.
  const auto channel = manager->CreateConsumerChannel();
  const std::string queue = MakeShortId();
  manager->DeclareQueue(*channel, queue, false, true);
  const std::string tooLong(kLongestShortString + 1, 'n');
  const std::string refused = "AMQP Client Error Code: -2. Description: " + std::string(amqp_error_string2(-2));

  // The failures name a client error and not a server exception. Each action breaks the limit in
  // another place: routing key, message property, queue name or binding key.
  const struct {
    const char* call;
    std::function<void()> action;
    std::string failure;
  } cases[] = {
      {"publish",
       [&] {
         TextMessage message(tooLong, "Name");
         manager->Publish(*manager->CreatePublisherChannel(), message.GetHeader(), message.Serialize(), true);
       },
       "-251032 Error publishing message. AMQP status: -2"},
      {"publish with a long property",
       [&] {
         TextMessage message("Nobody", "Name");
         // The routing key is short here; the correlation identifier alone is too long.
         message.GetHeader().correlationId = tooLong;
         manager->Publish(*manager->CreatePublisherChannel(), message.GetHeader(), message.Serialize(), true);
       },
       "-251032 Error publishing message. AMQP status: -2"},
      {"declare", [&] { manager->DeclareQueue(*channel, tooLong, false, true); },
       "-251026 Error declaring queue. Channel ID: 2. Queue name: \"" + tooLong +
           "\". Durable: 0. Exclusive: 0. Auto Delete: 1. " + refused},
      {"bind", [&] { manager->BindQueue(*channel, queue, {tooLong}, true); },
       "-251028 Error binding queue. Channel ID: 2. Queue name: \"" + queue + "\". Exchange name: \"" +
           broker.exchange + "\". Binding key: \"Corvane." + tooLong + "\". " + refused},
      {"unbind", [&] { manager->GetConsumerConnection().UnbindQueue(channel->id, queue, {tooLong}); },
       "-251029 Error unbinding queue. Channel ID: 2. Queue name: \"" + queue + "\". Exchange name: \"" +
           broker.exchange + "\". Binding key: \"Corvane." + tooLong + "\". " + refused},
  };
  for (const auto& refusal : cases) {
    EXPECT_EQ(FailureOf(refusal.action), refusal.failure) << refusal.call;
    // An echo needs both the publisher and the consumer link, so it shows after each refusal that
    // the two still serve.
    EXPECT_TRUE(Echoes(*service, 2s)) << "after the refused " << refusal.call;
  }
  EXPECT_EQ(relay.AcceptedCount(), 2) << "neither link was given up";
  EXPECT_THAT(channel->GetBindings(), IsEmpty()) << "a binding that was refused would stop every rebind";
}

TEST_F(Connection, AnExchangeNameTooLongForTheProtocolFailsEveryChannelAndLeavesTheLinkAlone) {
  const std::string tooLong(kLongestShortString + 1, 'x');
  const auto manager = NewManagerWith([&](auto& settings) { settings.exchangeName = tooLong; });
  // The second round must get channel 1 again, which shows that the refused one gave its number
  // back.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    EXPECT_EQ(FailureOf([&] { manager->CreatePublisherChannel(); }),
              "-251030 Error declaring topic exchange. Channel ID: 1. Exchange name: \"" + tooLong +
                  "\". AMQP Client Error Code: -2. Description: " + amqp_error_string2(-2))
        << "attempt " << attempt;
  }
  EXPECT_FALSE(Eventually([&] { return relay.AcceptedCount() > 1; }, 1s)) << "the link was not given up";
}

// One link answers at once. One answers after the broker has closed the channel that carried the question, and so
// dropped the question. One never answers.
TEST_F(Connection, APublisherLinkInDoubtIsKeptWhenTheBrokerAnswersAndReplacedWhenItDoesNot) {
  const auto answering = NewManager();
  const auto closing = NewManager();
  // This manager alone goes through the relay, so freezing the relay silences it and leaves the
  // other two with a live broker.
  const auto silent = NewManager(relay.Port());
  const auto answeringPublisher = PublisherOf(answering);
  const auto closingPublisher = PublisherOf(closing);
  const auto silentPublisher = PublisherOf(silent);
  relay.SetMode(Relay::Mode::Freeze);
  BarePeer(broker).DeleteExchange();  // So that the next publish closes its channel.

  TextMessage message("Nobody", "Name");
  closingPublisher->GetCallback()->Publish(message, false);
  // Taken before the doubt is raised, since the time allowed for an answer is reckoned from here.
  const auto doubted = std::chrono::steady_clock::now();
  for (const auto& manager : {answering, closing, silent}) manager->DoubtPublisherLink();
  EXPECT_LT(TimeOf([&] { silentPublisher->GetCallback()->Publish(message, false); }), 1s) << "nothing waits for it";
  EXPECT_TRUE(Logs(*silent, "The broker did not answer the publisher connection in time."));
  EXPECT_TRUE(Logs(*silent, "Publisher connection attempting to reconnect to AMQP..."));
  EXPECT_TRUE(Logs(*closing, "AMQP channel was unexpectedly closed."));

  // Had an answer not come, or not been understood, that would be logged within a pass of a second after its time.
  std::vector<std::string> keptLog;
  // These beginnings belong to texts that would show an answer missed or misread, or the link
  // replaced. The closing of a channel is not among them, as it is expected here.
  const auto isAboutTheLink = [](const std::string& text) {
    return text.starts_with("The broker did not answer") || text.starts_with("An unexpected AMQP method") ||
           text.starts_with("Publisher connection attempting to reconnect");
  };
  // The watch lasts until 12 s after the doubt, less what the checks above have used, but at least
  // 2 s. With 10.5 s gone, 1.5 s would be left and 2 s are taken. Rounding up keeps the window
  // from ending early.
  const auto window = std::max<std::chrono::milliseconds>(
      2s, std::chrono::ceil<std::chrono::milliseconds>(doubted + 12s - std::chrono::steady_clock::now()));
  EXPECT_FALSE(Eventually(
      [&] {
        // TakeLog hands out a text once, so the texts are gathered over all passes. They also
        // explain a failure.
        for (const auto& manager : {answering, closing})
          std::ranges::move(manager->TakeLog(), std::back_inserter(keptLog));
        return std::ranges::any_of(keptLog, isAboutTheLink);
      },
      window))
      << testing::PrintToString(keptLog);
}

// The question goes into a link that takes nothing more, as a frozen link does once its buffer is full. Only the
// watch over stalled calls can end it, as it ends a publish.
TEST_F(Connection, AQuestionThatTheLinkCannotTakeIsBrokenOffLikeAnyStalledCall) {
  const struct {
    const char* after;
    bool shutDown;
    std::chrono::milliseconds longest;  // From the doubt, or from the shut-down.
  } cases[] = {
      {"a publish waits", false, 34s},
      {"a shut-down begins", true, 4900ms},
  };
  for (const auto& test : cases) {
    // Texts gathered in the first case could otherwise satisfy the log checks of the second.
    log.clear();
    relay.SetMode(Relay::Mode::Forward);
    auto manager = NewManager(relay.Port());
    auto publisher = PublisherOf(manager);
    relay.SetMode(Relay::Mode::Freeze);
    // One link is filled, because a publisher alone makes no consumer connection. The buffers must
    // be full before the doubt is raised, or the question would still fit in.
    ASSERT_EQ(FillSendBuffers(relay.Port()), 1) << test.after;

    auto start = std::chrono::steady_clock::now();
    manager->DoubtPublisherLink();
    ASSERT_TRUE(Logs(*manager, "Asking the broker whether the publisher connection still answers.")) << test.after;
    auto published = std::async(std::launch::async, [&] {
      TextMessage message("Nobody", "Name");
      return FailureOf([&] { publisher->GetCallback()->Publish(message, false); });
    });
    ASSERT_EQ(published.wait_for(1s), std::future_status::timeout) << test.after << ": it waits behind the question";
    if (test.shutDown) {
      // In this case the limit counts from the shut-down, so the second spent above is left out.
      start = std::chrono::steady_clock::now();
      manager->BeginShutdown();
    }
    const bool ended = published.wait_until(start + test.longest) == std::future_status::ready;
    if (!ended) relay.Cut();  // What is stuck fails then, and the test can go on.
    EXPECT_TRUE(ended) << test.after;
    EXPECT_THAT(published.get(), StartsWith("-251032 Error publishing message.")) << test.after;
    if (test.shutDown) {
      // Both are let go before the clock is read, so the end of the manager and its threads counts
      // towards the limit.
      publisher.reset();
      manager.reset();
      EXPECT_LT(std::chrono::steady_clock::now() - start, test.longest) << test.after;
    } else {
      EXPECT_TRUE(Logs(*manager, "Publisher connection attempting to reconnect to AMQP...")) << test.after;
    }
  }
}

// A call into a link that takes nothing more holds the publisher connection's lock until the watch over stalled calls
// breaks it off. Requests meanwhile give up at their time-out, and are never sent.
TEST_F(Connection, ARequestWaitsBehindAStalledCallOnlyUntilItsTimeOut) {
  constexpr auto kTimeout = 2s;
  constexpr int kRequests = 16;
  const struct {
    const char* stalled;
    bool publish;  // Or the question for a doubted link.
  } cases[] = {
      {"a publish of 1 MiB", true},
      {"the question for a doubted link", false},
  };
  for (const auto& test : cases) {
    relay.SetMode(Relay::Mode::Forward);
    const auto manager = NewManager(relay.Port());
    const auto service = NewService(manager);
    // The requests below are addressed to this peer, so it would receive one that went out late.
    BarePeer peer(broker);
    relay.SetMode(Relay::Mode::Freeze);
    // A service has a publisher and a consumer link, and both are filled.
    ASSERT_EQ(FillSendBuffers(relay.Port()), 2) << test.stalled;

    std::future<std::string> published;
    if (test.publish) {
      published = std::async(std::launch::async, [&] {
        TextMessage large("Nobody", "Name", std::string(1 << 20, 'x'));
        return FailureOf([&] { service->Publish(large); });
      });
      // The publish must be stuck before the requests begin, or they would have nothing to wait
      // behind.
      ASSERT_EQ(published.wait_for(1s), std::future_status::timeout) << test.stalled;
    } else {
      manager->DoubtPublisherLink();
      ASSERT_TRUE(Logs(*manager, "Asking the broker whether the publisher connection still answers."));
    }
    std::vector<std::future<std::chrono::milliseconds>> requests;
    for (int count = 0; count < kRequests; ++count) {
      requests.push_back(std::async(std::launch::async, [&] {
        TextMessage request(peer.Name(), "Ask");
        // A request that runs out of time returns null and does not throw.
        return TimeOf([&] { EXPECT_EQ(service->SendRequest(request, kTimeout), nullptr); });
      }));
    }
    std::chrono::milliseconds slowest{};
    for (auto& request : requests) slowest = std::max(slowest, request.get());
    // If the requests waited one after another, 16 of them would take up to 16 * 2 s = 32 s. The
    // limit of 2.5 s holds only when each one's time-out runs while it waits.
    EXPECT_LT(slowest, kTimeout + 500ms) << test.stalled;

    // What is stuck fails, and the links are made anew. Had a request gone out late, the peer would have it first.
    relay.SetMode(Relay::Mode::Forward);
    relay.Cut();
    // Only the publish case has started a future; in the other there is nothing to collect.
    if (published.valid()) {
      EXPECT_THAT(published.get(), StartsWith("-251032 Error publishing message.")) << test.stalled;
    }
    TextMessage next(peer.Name(), "Ask");
    // Runs on another thread because this one has to play the peer that receives the request and
    // replies.
    auto answer = std::async(std::launch::async, [&] { return service->SendRequest(next, kPatience); });
    const WireMessage received = peer.Receive();
    EXPECT_EQ(received.correlationId, next.GetCorrelationId()) << test.stalled;
    peer.Reply(received, "answer");
    EXPECT_TRUE(answer.get()) << test.stalled;
  }
}

// The broker closes the channel of the request, refuses to have it reopened, and then stops answering at all. The
// request reopens the channel itself, and waits for that no longer than its time-out.
TEST_F(Connection, ARequestReopensItsClosedChannelOnlyWithinItsTimeOut) {
  constexpr auto kTimeout = 2s;
  const auto manager = NewManager(relay.Port());
  const auto service = NewService(manager);
  BarePeer peer(broker);
  CloseItsChannelForGood(*service);
  // Once by the message, once by the poll thread's reopening, which is not tried again for a second.
  ASSERT_TRUE(Eventually([&] {
    // A text is handed out once, so the closures are counted over all passes.
    std::ranges::move(manager->TakeLog(), std::back_inserter(log));
    return std::ranges::count(log, "AMQP channel was unexpectedly closed.") >= 2;
  }));
  // From here on the reopening gets no answer at all, where before it got a refusal.
  relay.SetMode(Relay::Mode::Freeze);

  TextMessage request("Echo", "Ask");
  std::string failure;
  const auto elapsed =
      TimeOf([&] { failure = FailureOf([&] { EXPECT_EQ(service->SendRequest(request, kTimeout), nullptr); }); });
  EXPECT_EQ(failure, "no failure");
  EXPECT_LT(elapsed, kTimeout + 500ms);
  EXPECT_TRUE(Logs(*manager, "Publisher connection attempting to reconnect to AMQP...")) << "the link is replaced";

  relay.SetMode(Relay::Mode::Forward);
  relay.Cut();
  // The fanout exchange has to go before the channel can be reopened, since that declares a topic
  // exchange of the same name.
  peer.DeleteExchange();
  const auto echo = NewEcho();
  // Short requests are repeated, because the first may fall into the time before the links and the
  // channel are back.
  EXPECT_TRUE(Eventually([&] { return Echoes(*service, 500ms); })) << "and serves again";
}

TEST_F(Connection, ABoundedWaitForTheReconnectingPublisherEndsAtItsBoundOrAtOnceWhenNoneIsComing) {
  struct Case {
    const char* name;
    std::int32_t connectTimeoutMs;
    // What happens between the start of the reconnect and the wait, or null for nothing.
    std::function<void(AmqpConnectionManager&)> meanwhile;
    std::chrono::milliseconds bound;
    bool reconnected;  // What the wait returns.
    std::chrono::milliseconds shortest;
    std::chrono::milliseconds longest;
  };
  // Waits until the reconnect has been given up, which the short connect time-out of this case
  // brings about.
  const auto downForGood = [this](AmqpConnectionManager& manager) {
    ASSERT_TRUE(Eventually([&] { return !LastErrorOf(manager).empty(); }));
  };
  const auto shutDown = [](AmqpConnectionManager& manager) { manager.BeginShutdown(); };
  // True does not promise a link: it also comes back when no reconnect is coming, so that the
  // caller goes on and gets its failure. False means that the bound passed while the reconnect was
  // still running. The shortest time shows that this wait used its full 500 ms.
  const Case cases[] = {
      {"still reconnecting", 60000, nullptr, 500ms, false, 500ms, 3s},
      {"down for good", 1000, downForGood, kPatience, true, 0ms, 1s},
      {"shutting down", 60000, shutDown, kPatience, true, 0ms, 3s},
  };
  for (const Case& test : cases) {
    relay.SetMode(Relay::Mode::Forward);
    const auto manager = NewManagerWith([&](auto& settings) { settings.connectTimeoutMs = test.connectTimeoutMs; });
    MessagePublisherSettings settings("S");
    settings.connectionManager = manager;
    MessagePublisher publisher(settings);
    relay.SetMode(Relay::Mode::HangUp);
    // Counted before the cut, so that one more connection proves that the reconnect has begun.
    const int accepted = relay.AcceptedCount();
    relay.Cut();
    ASSERT_TRUE(Eventually([&] { return relay.AcceptedCount() > accepted; })) << test.name << ": reconnecting";
    if (test.meanwhile) test.meanwhile(*manager);

    // Starts as the opposite of what is expected, so the check below fails unless the wait really
    // assigns its result.
    bool reconnected = !test.reconnected;
    const auto waited =
        TimeOf([&] { reconnected = manager->WaitForPublisher(std::chrono::steady_clock::now() + test.bound); });
    EXPECT_EQ(reconnected, test.reconnected) << test.name;
    EXPECT_GE(waited, test.shortest) << test.name;
    EXPECT_LT(waited, test.longest) << test.name;
    // While the reconnect is still running, a publish would wait for it, so the check that follows
    // is left out.
    if (!reconnected) continue;
    TextMessage message("Nobody", "Name");
    EXPECT_LT(TimeOf([&] {
                EXPECT_THAT(FailureOf([&] { publisher.GetCallback()->Publish(message, false); }),
                            StartsWith("-251032 Error publishing message."));
              }),
              1s)
        << test.name;
  }
}

TEST_F(Connection, HeartbeatsKeepAnIdleLinkAndExposeADeadOne) {
  const auto manager = NewManagerWith([](auto& settings) { settings.heartbeatSeconds = 2; });
  const auto service = NewService(manager);
  // Two links exist from the start, so a third would be a reconnect. In 7 s more than three
  // heartbeats of 2 s fall due on links that carry nothing else.
  EXPECT_FALSE(Eventually([&] { return relay.AcceptedCount() > 2; }, 7s)) << "the broker drops a silent link by then";
  // A frozen relay keeps the sockets open, so missing heartbeats are the sign that the broker is
  // gone.
  relay.SetMode(Relay::Mode::Freeze);
  EXPECT_TRUE(Logs(*manager, "Attempting to reconnect to AMQP..."));
  EXPECT_TRUE(Logs(*manager, "Publisher connection attempting to reconnect to AMQP..."));
  // The relay is still frozen, so without this the end of the test could wait for reconnects that
  // cannot succeed.
  manager->BeginShutdown();
}

TEST_F(Connection, AnOversizedMessageFailsItsRequestAndNoLaterOne) {
  const auto echo = NewEcho();
  const auto manager = NewManager();
  const auto service = NewService(manager);
  TextMessage oversized("Echo", "Ask", std::string(5 << 20, 'x'));
  // The broker's refusal reaches the waiting request as an exception with its reason, not as a
  // time-out.
  EXPECT_THAT(FailureOf([&] { service->SendRequest(oversized); }), StartsWith("-251033 Publish failed: "));
  // The next request must find a reopened channel and must not inherit the failure.
  EXPECT_TRUE(Echoes(*service));
  EXPECT_TRUE(Logs(*manager, "AMQP channel was unexpectedly closed."));
}

TEST_F(Connection, BindingsComeBackWhenSomebodyElseReplacedTheExchange) {
  const auto service = NewService(NewManager());
  // An exchange takes its bindings with it when it is deleted, so no reply can reach the service
  // until its own bindings have been made again.
  BarePeer(broker).DeleteExchange();
  const auto echo = NewEcho();
  EXPECT_TRUE(Eventually([&] { return Echoes(*service, 500ms); }));
}

TEST_F(Connection, AnExchangeThatCannotBeDeclaredAgainIsRecorded) {
  const auto manager = NewManager();
  const auto service = NewService(manager);
  CloseItsChannelForGood(*service);
  ASSERT_TRUE(Eventually([&] { return !LastErrorOf(*manager).empty(); }));
  EXPECT_THAT(LastErrorOf(*manager), StartsWith("-251030 "));
  TextMessage message("Echo", "Ask");
  // A publish on the channel that stayed closed reports why it could not be reopened, with the
  // same code as the recorded error.
  EXPECT_THAT(FailureOf([&] { service->Publish(message); }), StartsWith("-251030 "));
}

TEST_F(Connection, AChannelThatCannotBeReopenedIsTriedAgainOnlyOnceASecond) {
  // Each case opens a channel of one connection and gives back a request that makes the broker close it.
  using Refusal = std::function<void()>;
  const std::vector<std::pair<const char*, std::function<Refusal(AmqpConnectionManager&)>>> cases{
      {"consumer",
       [](AmqpConnectionManager& manager) -> Refusal {
         const auto channel = manager.CreateConsumerChannel();
         manager.GetConsumerConnection().StartConsuming();
         // Holds the channel by value, so that it outlives the function that opened it. The
         // manager is held by reference and must outlive the call.
         return [&manager, channel] { manager.DeclareQueue(*channel, "amq.reserved", false, true); };
       }},
      {"publisher",
       [](AmqpConnectionManager& manager) -> Refusal {
         const auto channel = manager.CreatePublisherChannel();
         return [&manager, channel] {
           TextMessage oversized("Nobody", "Name", std::string(5 << 20, 'x'));
           manager.Publish(*channel, oversized.GetHeader(), oversized.Serialize(), false);
         };
       }},
  };
  constexpr int kRetries = 3;

  for (const auto& [connection, open] : cases) {
    const auto manager = NewManager();
    // The channel must be open before the exchange is replaced below; afterwards it could not be
    // created at all.
    const Refusal refuse = open(*manager);
    BarePeer peer(broker);
    peer.DeleteExchange();
    peer.DeclareExchange("fanout");  // So every reopen is refused too.
    std::vector<std::string> texts;
    const auto closures = [&] {
      std::ranges::move(manager->TakeLog(), std::back_inserter(texts));
      return std::ranges::count(texts, "AMQP channel was unexpectedly closed.");
    };

    const auto elapsed = TimeOf([&] {
      // The result is ignored on purpose: the refused queue throws, while the oversized publish
      // may return before the broker objects.
      FailureOf(refuse);
      EXPECT_TRUE(Eventually([&] { return closures() > kRetries; })) << connection << ": it keeps trying";
    });
    // More than three closures are one by the request and at least three by retries. Three retries
    // have two pauses of a second between them, so at least 2 s must pass. The first retry may
    // follow the request at once and is not counted.
    EXPECT_GE(elapsed, (kRetries - 1) * 1s) << connection;
    EXPECT_THAT(LastErrorOf(*manager), StartsWith("-251030 ")) << connection;
    // The next case needs its topic exchange, which it could not declare beside this fanout one.
    peer.DeleteExchange();
  }
}

TEST_F(Connection, AShutdownWaitsNeitherForAReconnectNorForAFrozenBroker) {
  for (const Relay::Mode mode : {Relay::Mode::Refuse, Relay::Mode::Freeze}) {
    relay.SetMode(Relay::Mode::Forward);
    auto manager = NewManager(relay.Port());
    auto service = NewService(manager);
    relay.SetMode(mode);
    // With Refuse the link is cut as well, so that a reconnect is under way at the shut-down. With
    // Freeze it stays up and takes nothing more.
    if (mode == Relay::Mode::Refuse) relay.Cut();

    auto flood = std::async(std::launch::async, [&] {
      TextMessage large("Nobody", "Name", std::string(1 << 20, 'x'));
      while (FailureOf([&] { service->Publish(large); }) == "no failure") continue;
    });
    // Gives the flood time to get stuck, so that the shut-down meets a call in progress.
    flood.wait_for(500ms);
    EXPECT_LT(TimeOf([&] {
                // The order matters. The shut-down makes the publish fail, which ends the flood,
                // and that thread must be done before the service it uses is destroyed.
                manager->BeginShutdown();
                flood.get();
                service.reset();
                manager.reset();
              }),
              4900ms);
  }
}

TEST_F(Connection, ABacklogThatNobodyDrainsStaysWithTheBroker) {
  const auto manager = NewManager(relay.Port());
  const std::string queue = MakeShortId();
  const auto channel = ConsumeFrom(*manager, queue);

  constexpr std::size_t kMiB = 1 << 20;
  constexpr std::size_t kSent = 100;
  BarePeer peer(broker);
  for (std::size_t count = 0; count < kSent; ++count) peer.Send(queue, "Large", std::string(kMiB, 'x'));
  ASSERT_TRUE(Eventually([&] { return channel->IsBackedUp(); }));
  // Of 100 MiB at most 80 may come through while nobody takes an envelope. The rest waits at the
  // broker and does not pile up in this process.
  EXPECT_FALSE(Eventually([&] { return relay.ForwardedBytes() > (kSent - 20) * kMiB; }, 2s));
  // Draining the channel must set the flow going again, until all 100 messages have arrived.
  for (std::size_t count = 0; count < kSent; ++count) ASSERT_TRUE(channel->PopEnvelope(kPatience));
}

TEST_F(Connection, ADeliveryCutOffInItsBodyCostsTheLinkAndNothingElse) {
  const auto manager = NewManager(relay.Port());
  const std::string queue = MakeShortId();
  const auto channel = ConsumeFrom(*manager, queue);

  // The delivery's first frames pass, and the rest of its body never comes.
  constexpr std::size_t kPassing = 256 << 10;
  // 256 << 10 is 262,144 bytes, a quarter of the 1 MiB body, so the link stops in the middle of
  // it.
  const std::size_t before = relay.ForwardedBytes();
  relay.FreezeAfter(kPassing);
  BarePeer peer(broker);
  peer.Send(queue, "Large", std::string(1 << 20, 'x'));
  ASSERT_TRUE(Eventually([&] { return relay.ForwardedBytes() == before + kPassing; }));
  // Forwarding comes before the cut, so that the reconnect finds its way to the broker.
  relay.SetMode(Relay::Mode::Forward);
  relay.Cut();

  ASSERT_TRUE(channel->rebind.TryAcquire(kPatience)) << "the link comes back";
  // The queue deletes itself with its last consumer. If it were declared while the old link still
  // counts, it could vanish before the new binding is made.
  ASSERT_TRUE(Eventually([&] { return peer.ConsumerCount(queue) == 0; })) << "the broker lets the old link go";
  manager->DeclareQueue(*channel, queue, false, true);  // What the channel's consumer would do.
  manager->RebindAll(*channel, true);
  peer.Send(queue, "Name", "after");
  // The first envelope is the message sent afterwards: the half delivery is dropped and not handed
  // out.
  const Envelope envelope = channel->PopEnvelope(kPatience);
  ASSERT_TRUE(envelope);
  EXPECT_EQ(ToView(envelope->message.body), "after");
}

TEST_F(Connection, ConsumingRunsFromTheFirstStartUntilEveryStartHasItsStop) {
  const auto manager = NewManager(relay.Port());
  const auto channel = manager->CreateConsumerChannel();
  EXPECT_EQ(relay.AcceptedCount(), 1) << "the consumer connection alone";
  const std::string queue = MakeShortId();
  manager->DeclareQueue(*channel, queue, false, true);
  manager->BindQueue(*channel, queue, {queue, "#"}, true);
  AmqpConsumerConnection& connection = manager->GetConsumerConnection();
  BarePeer peer(broker);
  const auto received = [&](std::chrono::milliseconds timeout) {
    const Envelope envelope = channel->PopEnvelope(timeout);
    return envelope ? std::string(ToView(envelope->message.body)) : "nothing";
  };

  peer.Send(queue, "Name", "first");
  EXPECT_EQ(received(500ms), "nothing") << "no thread reads before the first start";
  connection.StartConsuming();
  connection.StartConsuming();
  // Two starts and one stop leave one start open, so reading goes on.
  connection.StopConsuming();
  EXPECT_EQ(received(kPatience), "first");

  connection.StopConsuming();
  peer.Send(queue, "Name", "second");
  EXPECT_EQ(received(500ms), "nothing");
  // This stop has no start to match. Were it counted, the start after it would only bring the
  // count back to zero, and the second message would stay unread.
  connection.StopConsuming();
  connection.StartConsuming();
  EXPECT_EQ(received(kPatience), "second") << "a stop too many counts for nothing";
  connection.StopConsuming();
}

TEST_F(Connection, EveryChannelOfTheConsumerConnectionHearsOfAReturnedMessage) {
  const auto manager = NewManager();
  const std::vector channels{manager->CreateConsumerChannel(), manager->CreateConsumerChannel()};
  TextMessage message("Nobody", "Name");
  // The mandatory flag makes the broker send back a message that no queue takes. It comes back on
  // the publisher connection, yet the channels of the consumer connection are to be told.
  manager->Publish(*manager->CreatePublisherChannel(), message.GetHeader(), message.Serialize(), true);
  for (const auto& channel : channels) {
    ResetEvent notice;
    // Each channel has a notice of its own, so taking it from one leaves it for the other.
    ASSERT_TRUE(Eventually([&] { return channel->TryPopReturn(notice); })) << "channel " << channel->id;
    EXPECT_EQ(notice.correlationId, message.GetCorrelationId());
    EXPECT_EQ(notice.text,
              "Publish failed:  The message with mandatory routing could not be delivered. Message type: Name, "
              "correlation id: " +
                  message.GetCorrelationId());
  }
}

TEST_F(Connection, AManagerCanEndWhileNoticesComeBack) {
  for (int round = 0; round < 10; ++round) {
    MessagePublisherSettings settings("S");
    settings.connectionManager = NewManager(relay.Port());
    MessagePublisher publisher(settings);
    TextMessage message("Nobody", "Name");
    // No queue takes these, so the broker sends all of them back. The publisher and its manager
    // end with the round, while notices may still be arriving.
    for (int count = 0; count < 100; ++count) publisher.GetCallback()->Publish(message, true);
  }
  // One connection for each of the ten rounds; a second one in any round would raise the count.
  EXPECT_EQ(relay.AcceptedCount(), 10) << "a notice makes no consumer connection";
}

TEST_F(Connection, TheLogKeepsOnlyTheNewestTexts) {
  const auto manager = NewManager();
  for (int number = 1; number <= 5000; ++number) manager->Log(std::to_string(number));
  const std::vector<std::string> texts = manager->TakeLog();
  // Of 5000 texts the last 1000 remain, 4001 to 5000; older ones make room for new ones.
  EXPECT_EQ(texts.size(), 1000U);
  EXPECT_EQ(texts.back(), "5000");
}

TEST_F(Connection, TheDefaultManagerIsSharedUntilItIsDestroyedAndOutlivesThatForItsUsers) {
  // The default manager takes its settings from the environment, so this must come before anything
  // asks for it.
  broker.SetEnvironment();
  const auto echo = NewEcho();
  MessageService service;
  const auto first = AmqpConnectionManager::Instance();
  EXPECT_TRUE(Logs(*first, "Successfully connected to AMQP."));
  AmqpConnectionManager::DestroyInstance();
  // The variable first still holds the old manager, so the new one cannot have been given the same
  // address.
  EXPECT_NE(AmqpConnectionManager::Instance(), first);
  // The service still uses the manager that it began with, and this works after DestroyInstance
  // has let go of it.
  EXPECT_TRUE(Echoes(service));
  // Lets go of the manager that the comparison above created, so that no later test is given it.
  AmqpConnectionManager::DestroyInstance();
}

}  // namespace
}  // namespace Quorvale::Testing
