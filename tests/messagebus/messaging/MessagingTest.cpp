/*
 * Tests requests, replies, broadcasts and subscriptions against a real broker connection. A
 * service or subscriber under test works on one side, and a bare peer sends and receives raw wire
 * messages on the other. Incoming messages go to a waiter with their correlation id first, then to
 * a correlation callback, then to the callback for their name and last to the default one. As this
 * happens on other threads, the tests take results from an inbox or poll a log until a text
 * appears. Relays between library and broker cut, hold or restore the links for the outage test.
 */
#include <future>

#include "support/BusFixture.h"
#include "support/Relay.h"

namespace Quorvale::Testing {
namespace {

using namespace Bus;

// Every trace point is on.
class RecordingLogger : public Interfaces::ITraceLogger {
 public:
  RecordingLogger() : ITraceLogger("Test") {}

  const std::string& GetName() const override { return fullName; }
  TracePoint RegisterTracePoint(const std::string& name) override { return TracePoint(name, true); }
  void LogTracePoint(const TracePoint& point, const std::string& text) override { Note(point.name + ": " + text); }
  void LogInfo(const std::string& text) override { Note(text); }
  void LogMessageError(const MessageError* error) override { Note(error->ToString()); }
  void LogError(const std::string& text) override { Note(text); }
  // The condition is ignored, so a text noted here does not tell whether it held.
  void LogErrorUnless(bool, const std::string& text) override { Note(text); }

  bool Gets(const std::string& start, std::chrono::milliseconds limit = kPatience) const {
    // Polls until a noted text begins this way. A limit of 0 ms asks about the present state,
    // which also serves to show that something was not logged.
    return Eventually([&] { return testing::Value(texts.GetKeys(), Contains(StartsWith(start))); }, limit);
  }

 private:
  // The map serves as a set that several threads may write to; a repeated text is kept once.
  void Note(const std::string& text) { texts.Set(text, true); }

  ThreadSafeMap<std::string, bool> texts;
};

// Runs one action for both kinds of callback. A broadcast passes 0 and a response passes the
// context it was registered with, so an action can tell them apart.
class Calling : public Interfaces::IBroadcastCallback, public Interfaces::IResponseCallback {
 public:
  explicit Calling(std::function<void(std::uint64_t)> action) : action(std::move(action)) {}
  void OnBroadcast(std::shared_ptr<GenericMessage>) override { action(0); }
  void OnResponse(std::shared_ptr<GenericMessage>, std::uint64_t context) override { action(context); }

 private:
  const std::function<void(std::uint64_t)> action;
};

// Shares one connection manager between the service, the builder and the publisher of a test. The
// members exist before the constructor's body hands the manager to the builder.
class Messaging : public BusFixture {
 protected:
  Messaging() { builder.connectionManager = manager; }

  template <class Action>
  static void AtOnce(int threadCount, Action action) {
    // The threads join when the vector is destroyed, so all actions have ended when the function
    // returns and may use the caller's locals.
    std::vector<std::jthread> threads;
    while (std::ssize(threads) < threadCount) threads.emplace_back(action);
  }

  const std::shared_ptr<AmqpConnectionManager> manager = NewManager();
  const std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
  const std::shared_ptr<Inbox> inbox = std::make_shared<Inbox>();
  MessageSubscriberBuilder builder{MakeShortId()};
  BarePeer peer{broker};
};

TEST_F(Messaging, ConcurrentRequestsEachGetTheirOwnReply) {
  const auto echo = NewEcho();
  const auto service = NewService(manager);
  AtOnce(16, [&] {
    for (int count = 0; count < 100; ++count) {
      // Sixteen threads send 100 requests each and replace the logger at every tenth, so the
      // exchange happens while other threads are using it.
      if (count % 10 == 0) service->SetTraceLogger(logger);
      ASSERT_TRUE(Echoes(*service));
    }
  });
  EXPECT_TRUE(logger->Gets("RawMessages: MsgRx | Id="));
}

TEST_F(Messaging, RequestsThatNobodyReceivesFailWithoutWaitingForTheirTimeOut) {
  const auto service = NewService(manager);
  AtOnce(200, [&] {
    TextMessage request("Nobody", "Ask");
    // The refusal arrives as an error that names the request's own correlation id, which shows
    // that no thread was given the notice of another.
    EXPECT_EQ(FailureOf([&] { service->SendRequest(request); }),
              "-251033 Publish failed:  The message with mandatory routing could not be delivered. Message type: Ask, "
              "correlation id: " +
                  request.GetCorrelationId());
  });
  // A failed request must take its entry out of the table, or the table would grow with each
  // failure.
  EXPECT_THAT(service->GetSubscriber().waiters.GetKeys(), IsEmpty());
}

TEST_F(Messaging, ATimeOutAndALateReplyAreLogged) {
  const auto service = NewService(manager);
  EXPECT_EQ(FailureOf([&] { service->GetTraceLogger(); }), "-251004 InvalidOperationException: No TraceLogger Set");
  service->SetTraceLogger(logger);
  TextMessage request(peer.Name(), "Ask");
  // A time-out is reported as a null reply and not as an exception.
  EXPECT_EQ(service->SendRequest(request, 50ms), nullptr);
  EXPECT_TRUE(logger->Gets("Service did not respond | Corvane." + peer.Name() + ".Ask"));
  // The request had reached the peer, but its waiter has gone since, so the reply finds nobody to
  // take it.
  peer.Reply(peer.Receive(), "late");
  EXPECT_TRUE(logger->Gets("No callback registered for response | Reply"));
}

// What a connection sends and receives to log in, the same for every connection of the library.
std::size_t LoginBytes(const Broker& broker) {
  // The relay is new and carries nothing else, so its count is the size of one login.
  Relay counter(broker.port);
  AmqpConnectionManager manager(broker.Settings(counter.Port()));
  manager.GetConsumerConnection();  // Logs in, and opens no channel.
  return counter.ForwardedBytes();
}

// The links are cut while no request is under way, and the request waits for them to come back.
TEST_F(Messaging, ARequestWaitsForItsLinksItsBindingsAndItsReplyWithinOneTimeOut) {
  constexpr auto kTimeout = 2s;
  const struct {
    const char* outage;
    bool publisherAlone;    // The reply queue stays bound.
    bool backInTime;        // Or after the request has timed out.
    bool downForGood;       // So requests do not work again.
    bool stallsAfterLogin;  // The new link logs in, and then its channels are not reopened.
  } cases[] = {
      {"both links, back in time", false, true, false, false},
      {"both links, down for good", false, false, true, false},
      {"both links, back too late", false, false, false, false},
      {"the publisher's link, back too late", true, false, false, false},
      {"the publisher's link, stalled after its login", true, false, false, true},
  };
  const std::size_t loginBytes = LoginBytes(broker);
  for (const auto& test : cases) {
    Relay relay(broker.port);
    AmqpConnectionSettings settings = broker.Settings(relay.Port());
    // When the link is to stay down it gives up after one second, within the request's two.
    // Otherwise 30 seconds let it go on trying beyond the time-out.
    settings.connectTimeoutMs = test.downForGood ? 1000 : 30000;
    const auto links = std::make_shared<AmqpConnectionManager>(settings);
    const auto service = NewService(links);
    const auto log = std::make_shared<RecordingLogger>();
    service->SetTraceLogger(log);
    if (test.stallsAfterLogin) {
      // The order matters: the count is read and the limit set before the cut, so the new link's
      // login passes in full and whatever follows it is held back.
      const std::size_t before = relay.ForwardedBytes();
      relay.FreezeAfter(loginBytes);
      relay.CutFirst();
      ASSERT_TRUE(Eventually([&] { return relay.ForwardedBytes() == before + loginBytes; })) << "logged in again";
    } else {
      // New connections have to be refused before the old ones are cut, or a link could be back at
      // once.
      relay.SetMode(Relay::Mode::HangUp);
      test.publisherAlone ? relay.CutFirst() : relay.Cut();  // The publisher's link is the first one made.
    }
    ASSERT_TRUE(Logs(*links, "Publisher connection attempting to reconnect to AMQP...")) << test.outage;
    // The request must not start until the cut has been noticed. The subscriber counts as
    // interrupted if its own link was cut as well, and must not if only the publisher's was.
    ASSERT_TRUE(Eventually([&] { return service->GetSubscriber().WasInterrupted() != test.publisherAlone; }))
        << test.outage;

    TextMessage request(peer.Name(), "Ask");
    const int attempts = relay.AcceptedCount();
    auto elapsed = std::async(std::launch::async, [&] {
      // The reply is null in every case: even if the links return in time, the peer receives this
      // request and does not answer it.
      return TimeOf([&] { EXPECT_EQ(service->SendRequest(request, kTimeout), nullptr); });
    });
    if (test.backInTime) {
      ASSERT_TRUE(Eventually([&] { return relay.AcceptedCount() >= attempts + 8; })) << "a second of attempts";
      relay.SetMode(Relay::Mode::Forward);
      EXPECT_EQ(peer.Receive().correlationId, request.GetCorrelationId()) << test.outage;
    } else {
      // Forwarding begins again half a second after the time-out, so the request should have given
      // up by then.
      elapsed.wait_for(kTimeout + 500ms);
      relay.SetMode(Relay::Mode::Forward);
    }
    // The waits for links, bindings and reply share one time-out. If each had two seconds of its
    // own, the sum could exceed this limit.
    EXPECT_LT(elapsed.get(), kTimeout + 500ms) << test.outage;
    EXPECT_EQ(log->Gets("Service did not respond | ", 0ms), test.backInTime) << test.outage << ": only if it was sent";
    if (test.downForGood) continue;

    // A request that timed out before its links came back is never sent, and the next one is answered.
    TextMessage next(peer.Name(), "Ask");
    auto answer = std::async(std::launch::async, [&] { return service->SendRequest(next, kPatience); });
    // The first message to arrive must be the new request; an earlier one that was sent late would
    // show up here.
    const WireMessage received = peer.Receive();
    EXPECT_EQ(received.correlationId, next.GetCorrelationId()) << test.outage;
    peer.Reply(received, "answer");
    const auto reply = answer.get();
    EXPECT_TRUE(reply && reply->body.View() == "answer") << test.outage;
    EXPECT_FALSE(peer.TryReceive(500ms)) << test.outage;
  }
}

TEST_F(Messaging, ASecondWaiterForOneIdIsRefusedAndTheFirstStillAnswered) {
  const auto service = NewService(manager);
  TextMessage first(peer.Name(), "Ask");
  first.GetHeader().SetIgnoreResponse(true);
  // The copy has the same correlation id, so the second request asks for an id that is already
  // waited for.
  TextMessage second = first;
  auto reply = std::async(std::launch::async, [&] { return service->SendRoutedMessage(first); });
  // Once the peer has the first request, its waiter is in the table, and the second is sure to be
  // the later one.
  const WireMessage sent = peer.Receive();
  // The sender waits for an answer, so the mark that it set is not passed on to the receiver.
  EXPECT_FALSE(sent.headers.contains("IgnoreResponse"));
  EXPECT_THAT(FailureOf([&] { service->SendRequest(second); }), StartsWith("-251004 "));
  peer.Reply(sent, "yes");
  EXPECT_TRUE(reply.get());
}

TEST_F(Messaging, ARegisteredNameIsBoundAndAnsweredUnlessItsSenderSaysNot) {
  const auto service = NewService(manager);
  service->SetTraceLogger(logger);
  service->GetRegisterBroadcastCallback()->Register("News", inbox);
  // The name is taken, so this inbox is refused and the first one goes on receiving.
  service->GetRegisterBroadcastCallback()->Register("News", std::make_shared<Inbox>());
  EXPECT_TRUE(logger->Gets("Failed to add register message name callback | " + service->GetQueueName() + " | News"));

  const MessageError error{{"C", "N"}, "info", {}, true};
  peer.Send("", "News", "", {{"IgnoreResponse", "True"}, {"Origin", "O"}}, "first");
  peer.Send("", "News", "", {}, "second");
  // The first message asked for no answer, so its response ends in the log. The second is
  // answered, and the peer's next message must therefore belong to "second".
  service->SendResponse(*inbox->Take(), error);
  service->SendResponse(*inbox->Take(), error);
  const WireMessage answer = peer.Receive();
  EXPECT_EQ(answer.correlationId + ' ' + answer.type + ' ' + answer.Header("ErrorCode"), "second GenericResponse C.N");
  EXPECT_TRUE(logger->Gets("Routed Message had error but response was ignored | News from O | Error: C.N: info"));
}

TEST_F(Messaging, APublisherWithALoggerSummarisesWhatItSends) {
  MessagePublisherSettings settings("S");
  settings.connectionManager = manager;
  // The settings hold a bare pointer; the fixture owns the logger and outlives the publisher.
  settings.traceLogger = logger.get();
  TextMessage message("Nobody", "Name");
  MessagePublisher(settings).GetCallback()->Publish(message, false);
  EXPECT_TRUE(logger->Gets("RawMessages: MsgTx | " + message.GetHeader().ToString()));
}

TEST_F(Messaging, ACorrelationCallbackComesBeforeTheNamesAndOnlyOnceOrIsPurged) {
  builder.traceLogger = logger;
  // With a time-out of 0 an entry that no message claims is purged without a wait in the test.
  builder.callbackTimeoutMs = 0;
  std::atomic<std::uint64_t> contexts = 0;
  const auto callback = std::make_shared<Calling>([&](std::uint64_t context) { contexts += context; });
  MessageSubscriber subscriber(builder);
  subscriber.RegisterMessageNameCallback("Name", inbox);
  // The contexts 7 and 100 can be told apart in the sum: 7 means that "wanted" was called once and
  // "stale" was not. Twice would give 14, and both would give 107.
  subscriber.correlationIdCallbacks.Set("wanted", {callback, 7, {}});
  subscriber.correlationIdCallbacks.Set("stale", {callback, 100, {}});

  peer.Send(builder.queueName, "Name", "first", {}, "wanted");
  // The first message has used up the callback, so this one with the same id goes to the inbox for
  // its name.
  peer.Send(builder.queueName, "Name", "second", {}, "wanted");
  EXPECT_EQ(inbox->Take()->body.View(), "second");
  EXPECT_EQ(contexts, 7U);
  EXPECT_TRUE(logger->Gets("UnhandledMessage: Purged CorrelationIdCallback for stale"));
}

TEST_F(Messaging, AWaiterGetsEveryMessageWithItsIdBeforeAnyCallback) {
  MessageSubscriber subscriber(builder);
  subscriber.RegisterMessageNameCallback("Name", inbox);
  const auto waiter = std::make_shared<ReplyQueue>();
  subscriber.waiters.AddIfAbsent("waited", {waiter});
  for (const char* body : {"first", "second"}) peer.Send(builder.queueName, "Name", body, {}, "waited");
  peer.Send(builder.queueName, "Name", "third", {}, "other");

  // Messages are handled in order, so once the third is here the first two are in the waiter, and
  // popping them needs no wait.
  EXPECT_EQ(inbox->Take()->body.View(), "third");
  for (const char* body : {"first", "second"}) {
    std::shared_ptr<GenericMessage> reply;
    ASSERT_TRUE(waiter->Pop(0ms, reply));
    EXPECT_EQ(reply->body.View(), body);
  }
}

TEST_F(Messaging, AReturnNoticeFailsItsWaiterAndTakesItOutOfTheTable) {
  MessageSubscriber subscriber(builder);
  subscriber.RegisterMessageNameCallback("Name", inbox);
  const auto waiter = std::make_shared<ReplyQueue>();
  subscriber.waiters.AddIfAbsent("returned", {waiter});
  TextMessage unroutable("Nobody", "Name");
  unroutable.GetHeader().correlationId = "returned";
  // Published directly as mandatory, without a request that would set up a waiter itself. The
  // broker's return notice has to find the waiter by the correlation id alone.
  manager->Publish(*manager->CreatePublisherChannel(), unroutable.GetHeader(), unroutable.Serialize(), true);

  std::shared_ptr<GenericMessage> reply;
  EXPECT_THAT(FailureOf([&] { waiter->Pop(kPatience, reply); }), HasSubstr("could not be delivered"));
  // Checked right after the failure arrives, so the entry has to leave the table before the waiter
  // is told.
  EXPECT_FALSE(subscriber.waiters.Contains("returned"));
  peer.Send(builder.queueName, "Name", "later", {}, "returned");
  EXPECT_EQ(inbox->Take()->body.View(), "later") << "a later message with the id is not lost in the failed waiter";
}

TEST_F(Messaging, AMessageThatNothingTakesIsReported) {
  MessageSubscriber subscriber(builder);
  peer.Send(builder.queueName, "Stray", "");
  // Without a trace logger the subscriber reports through the connection manager; once it has one,
  // the report goes there and includes origin and error.
  EXPECT_TRUE(Logs(*manager, "Unhandled Message: Stray"));
  subscriber.SetTraceLogger(logger);
  peer.Send(builder.queueName, "Stray", "", {{"Origin", "O"}, {"ErrorCode", "X.Y"}, {"ErrorInfo", "I"}});
  // The code X.Y appears as Unknown, while the info text is kept.
  EXPECT_TRUE(logger->Gets("Unhandled messageStrayOrigin=O Error=Unknown: I"));
}

TEST_F(Messaging, DeliveryGoesOnAfterACallbackThrowsWithOrWithoutWorkers) {
  for (const int workers : {1, 3}) {
    // A new queue for each round keeps its messages apart from those of the round before.
    builder.queueName = MakeShortId();
    builder.workerThreadCount = workers;
    builder.SetDefaultCallback(inbox);
    MessageSubscriber subscriber(builder);
    // The worker count is the text of the exception, so the log entry can be matched to its round.
    const std::string text = std::to_string(workers);
    subscriber.RegisterMessageNameCallback("Bad",
                                           std::make_shared<Calling>([text](auto) { throw std::runtime_error(text); }));
    // An int is no std::exception and carries no text, so it needs a handler of its own and is
    // logged without detail.
    subscriber.RegisterMessageNameCallback("Worse", std::make_shared<Calling>([](auto) { throw 1; }));
    for (const char* name : {"Bad", "Worse", "Good"}) peer.Send(builder.queueName, name, "");
    // No callback is registered for "Good", so it reaches the default inbox, provided that the two
    // throws did not end the delivery.
    EXPECT_EQ(inbox->Take()->header.type, "Good");
    EXPECT_TRUE(Logs(*manager, "Caught exception in message handling thread: " + text));
    EXPECT_TRUE(Logs(*manager, "Caught exception in message handling thread!"));
  }
}

TEST_F(Messaging, MessagesWaitForTheStartAndManualAcknowledgementsKeepThemComing) {
  builder.startConsuming = false;
  builder.manualAck = true;
  // With a prefetch of 1 the broker holds back the next message until the last is acknowledged.
  // All five can arrive only if each was.
  builder.prefetchCount = 1;
  MessageSubscriber subscriber(builder);
  for (int number = 0; number < 5; ++number) peer.Send(builder.queueName, "Name", std::to_string(number));
  peer.ConsumerCount(builder.queueName);  // A round trip, after which the broker has them all.
  // Registered before the start, since messages are already waiting and would otherwise find no
  // callback.
  subscriber.RegisterMessageNameCallback("Name", inbox);
  subscriber.Start();
  for (int number = 0; number < 5; ++number) EXPECT_EQ(inbox->Take()->body.View(), std::to_string(number));
}

}  // namespace
}  // namespace Quorvale::Testing
