#include <cstdlib>
#include <functional>
#include <list>

#include "support/Relay.h"
#include "support/SendBuffers.h"
#include "system/PluginFixture.h"

namespace Quorvale::Testing {
namespace {

constexpr std::chrono::seconds kResumeLimit(5);
// A socket's or a download's last message waits up to 10 s for its link to come back, and its client ends soon after.
constexpr std::chrono::milliseconds kFarewellLimit(11500);
constexpr int kPacketCount = 20;
constexpr const char* kFileAnswer = R"({"kind":"FileExchange","fileid":"F"})";

std::string PayloadOf(int number) { return std::string(10'000, static_cast<char>('a' + number)); }

std::ptrdiff_t CountOf(const char* what) {
  using std::filesystem::directory_iterator;
  return std::distance(directory_iterator(std::filesystem::path("/proc/self") / what), directory_iterator());
}

bool IsOwnError(const std::string& outcome) {
  return outcome.starts_with("408 application/json {") || outcome.starts_with("500 application/json") ||
         outcome.starts_with("503 application/json {");
}

class Recovery : public PluginFixture {
 protected:
  explicit Recovery(Broker broker = {}) : PluginFixture(std::move(broker)) { SetTimeout("1"); }
  ~Recovery() override { plugin.reset(); }  // While the relay is still there.

  /// Callers that check every outcome, until they are destroyed.
  std::vector<std::jthread> KeepRequesting() {
    std::vector<std::jthread> callers;
    for (int caller = 0; caller < 8; ++caller) {
      callers.emplace_back([this, caller](const std::stop_token& stop) {
        for (int count = 0; !stop.stop_requested(); ++count) {
          const std::string body = std::to_string(caller) + '-' + std::to_string(count);
          const std::string outcome = Run("ping", body);
          if (outcome == "200 application/json " + body)
            ++answered;
          else
            ASSERT_PRED1(IsOwnError, outcome);
          std::this_thread::sleep_for(2ms);
        }
      });
    }
    return callers;
  }

  /// The file has no announced length, so only its packets' numbers can show a loss.
  void ServeFiles() {
    services->On("FileReceiveRequest", [](BarePeer& service, const WireMessage& request) {
      service.Reply(request, R"({"receiveId":"R"})");
      for (int number = 0; number < kPacketCount; ++number) {
        SendPacket(service, request, number, PayloadOf(number),
                   {{"IsLastPacket", number + 1 == kPacketCount ? "True" : ""}});
      }
      SendCompletion(service, request);
    });
  }

  /// False for a download that failed and said so.
  bool Downloads() const {
    std::string whole = "200 application/octet-stream ";
    for (int number = 0; number < kPacketCount; ++number) whole += PayloadOf(number);
    const std::string outcome = Run("getHierarchy", kFileAnswer);
    EXPECT_TRUE(outcome == whole || outcome == "aborted" || IsOwnError(outcome)) << outcome.substr(0, 200);
    return outcome == whole;
  }

  bool Resumes(std::chrono::seconds limit = kResumeLimit) const {
    return TimeOf([&] { Eventually([&] { return Serves(); }); }) <= limit;
  }

  bool GetsPushes(const FakeSocket& socket, const WireMessage& subscription,
                  std::chrono::seconds limit = kResumeLimit) {
    const std::size_t before = socket.Messages().size();
    return Eventually([&] { return Push(subscription, "{}"), socket.Messages().size() > before; }, limit);
  }

  /// Returns when all that `peer` has sent to the queue has passed the relay.
  void AwaitDelivery(const std::string& queue) {
    const std::string filler(100'000, 'x');
    const std::size_t goal = relay.ForwardedBytes() + filler.size();
    peer->Send(queue, "Filler", filler);
    ASSERT_TRUE(Eventually([&] { return relay.ForwardedBytes() >= goal; }));
  }

  Relay relay{broker.port};
  std::atomic<int> answered = 0;
};

TEST_F(Recovery, ConnectionsAreCutAgainAndAgainUnderLoad) {
  ServeFiles();
  StartPlugin(relay.Port());
  const FakeSocket socket(*plugin);
  const WireMessage subscription = services->Take("Subscribed");
  auto callers = KeepRequesting();
  for (int count = 0; count < 3; ++count) {
    callers.emplace_back([&](const std::stop_token& stop) {
      while (!stop.stop_requested()) Downloads();
    });
  }

  for (int cut = 0; cut < 40; ++cut) {
    Push(subscription, "{}");
    std::this_thread::sleep_for(cut % 8 * 3ms + cut % 3 * 100ms);  // Some land in the midst of a recovery.
    relay.Cut();
  }
  EXPECT_TRUE(Resumes());
  EXPECT_TRUE(GetsPushes(socket, subscription));
  callers.clear();
  EXPECT_TRUE(Downloads());
}

TEST_F(Recovery, RequestsWorkAgainSoonAfterALinkThatDiedWithoutAWordIsBack) {
  SetTimeout("2");
  StartPlugin(relay.Port());
  ASSERT_TRUE(Serves());

  // Nothing tells either end: what is published goes into nothing, and the heartbeats would take minutes to notice.
  relay.SetMode(Relay::Mode::Freeze);
  const auto outageEnd = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < outageEnd) {
    EXPECT_LT(TimeOf([&] { EXPECT_PRED1(IsOwnError, Run("ping")); }), 3s) << "no request waits for the check";
  }
  relay.SetMode(Relay::Mode::Forward);
  EXPECT_TRUE(Resumes(15s));
}

TEST_F(Recovery, ADownloadThatLostItsLinkDoesNotWaitAnHourForItsFirstPacket) {
  StartPlugin(relay.Port());
  FakeRequest request("getHierarchy", kFileAnswer);
  auto outcome = Start(request);
  const WireMessage asked = services->Take("FileReceiveRequest");
  peer->Reply(asked, R"({"receiveId":"R"})");
  AwaitDelivery(asked.Header("ReplyTo"));
  relay.Cut();
  ASSERT_EQ(outcome.wait_for(kPatience), std::future_status::ready);
  EXPECT_PRED1(IsOwnError, outcome.get());
}

TEST_F(Recovery, AFinishedDownloadSurvivesADeleteThatCannotBePublished) {
  StartPlugin(relay.Port());
  std::promise<void> linkIsDown;
  FakeRequest request("getHierarchy", kFileAnswer);
  request.onWrite = [&](std::string_view) { linkIsDown.get_future().wait(); };
  auto outcome = Start(request);
  const WireMessage asked = services->Take("FileReceiveRequest");
  peer->Reply(asked, R"({"receiveId":"R"})");
  SendPacket(*peer, asked, 0, "whole", {{"IsLastPacket", "True"}});
  SendCompletion(*peer, asked);
  AwaitDelivery(asked.Header("ReplyTo"));

  relay.SetMode(Relay::Mode::HangUp);
  const int accepted = relay.AcceptedCount();
  relay.Cut();
  EXPECT_TRUE(Eventually([&] { return relay.AcceptedCount() > accepted + 12; })) << "all four are trying again";
  linkIsDown.set_value();
  EXPECT_EQ(outcome.get(), "200 application/octet-stream ");
  relay.SetMode(Relay::Mode::Forward);
  ExpectLogged("Failed to delete downloaded file | F | Error publishing message.");
}

// Each farewell is prepared while the link is up, and said a little into an outage that ends soon after.
TEST_F(Recovery, AFarewellSaidDuringAShortOutageGoesOutOnceTheLinkIsBack) {
  struct Farewell {
    const char* type;
    const char* body;
    std::function<void()> prepare;
    std::function<void()> say;
  };
  StartPlugin(relay.Port());
  std::optional<FakeSocket> socket;
  FakeRequest download("getHierarchy", kFileAnswer);
  std::future<std::string> downloaded;
  std::promise<void> mayFinish;  // Broken before the future above is destroyed, should the test end early.
  download.onWrite = [finish = mayFinish.get_future().share()](std::string_view) { finish.wait(); };
  const Farewell farewells[] = {
      {"Unsubscribe", R"({"subscriptionId":"S"})",
       [&] {
         socket.emplace(*plugin);
         services->Take("Subscribed");
       },
       [&] { socket.reset(); }},
      {"FileDelete", R"({"ids":["F"]})",
       [&] {
         downloaded = Start(download);
         const WireMessage asked = services->Take("FileReceiveRequest");
         peer->Reply(asked, R"({"receiveId":"R"})");
         SendPacket(*peer, asked, 0, "whole", {{"IsLastPacket", "True"}});
         SendCompletion(*peer, asked);
         AwaitDelivery(asked.Header("ReplyTo"));
       },
       [&] {
         mayFinish.set_value();
         EXPECT_EQ(downloaded.get(), "200 application/octet-stream ");
       }},
  };

  for (const Farewell& farewell : farewells) {
    relay.SetMode(Relay::Mode::Forward);
    ASSERT_TRUE(Eventually([&] { return Serves(); }));
    farewell.prepare();
    relay.SetMode(Relay::Mode::HangUp);
    const int accepted = relay.AcceptedCount();
    relay.Cut();
    ASSERT_TRUE(Eventually([&] { return relay.AcceptedCount() > accepted + 6; })) << "the links are coming back";
    auto said = std::async(std::launch::async, farewell.say);
    ASSERT_TRUE(Eventually([&] { return relay.AcceptedCount() > accepted + 14; })) << "and not yet back";
    relay.SetMode(Relay::Mode::Forward);
    EXPECT_EQ(services->Take(farewell.type).body, farewell.body);
    said.get();
  }
}

TEST_F(Recovery, TheBrokerClosesAChannel) {
  StartPlugin();
  const FakeSocket socket(*plugin);
  const WireMessage subscription = services->Take("Subscribed");
  EXPECT_PRED1(IsOwnError, Run("ping", std::string(5 << 20, 'x')));
  EXPECT_TRUE(Resumes());

  services.reset();
  peer->DeleteExchange();
  EXPECT_PRED1(IsOwnError, Run("ping"));
  StartServices();
  EXPECT_TRUE(Resumes());
  EXPECT_TRUE(GetsPushes(socket, subscription));
}

TEST_F(Recovery, TheMonitorInitialisesAgainUnderRunningRequests) {
  StartPlugin();
  services->On("FederationWebServiceRequest", nullptr);
  SetTimeout("60");
  FakeRequest held("ping");
  auto heldOutcome = Start(held);
  const WireMessage heldRequest = services->Take("FederationWebServiceRequest");
  SetTimeout("1");

  // A channel cannot be reopened on an exchange of the wrong type. That is recorded, and the monitor takes over.
  BarePeer administrator(broker);
  administrator.DeleteExchange();
  administrator.DeclareExchange("fanout");
  auto callers = KeepRequesting();
  EXPECT_PRED1(IsOwnError, Run("ping", std::string(5 << 20, 'x')));
  const std::string notInitialized = "The service could not be initialized: Error declaring topic exchange.";
  EXPECT_TRUE(Eventually([&] { return Run("ping").find(notInitialized) != std::string::npos; }));

  administrator.DeleteExchange();
  StartServices();
  EXPECT_TRUE(Resumes());

  // The request from before still has its service and its connections.
  ASSERT_TRUE(Eventually([&] {
    peer->Reply(heldRequest, BackendAnswer(200, "at last"));
    return heldOutcome.wait_for(50ms) == std::future_status::ready;
  }));
  EXPECT_EQ(heldOutcome.get(), "200 application/json at last");
}

TEST_F(Recovery, ClosingWaitsForABrokerThatIsGoneOnlySoLongAndFinalisingNotAtAll) {
  const struct {
    Relay::Mode mode;
    bool takesNothingMore;  // The links' send buffers are full, so the farewell itself stalls.
  } outages[] = {
      {Relay::Mode::HangUp, false},
      {Relay::Mode::Refuse, false},
      {Relay::Mode::Freeze, false},
      {Relay::Mode::Freeze, true},
  };
  for (const auto [mode, takesNothingMore] : outages) {
    relay.SetMode(Relay::Mode::Forward);
    StartPlugin(relay.Port());
    std::optional<FakeSocket> socket(std::in_place, *plugin);
    relay.SetMode(mode);
    const int accepted = relay.AcceptedCount();
    if (mode != Relay::Mode::Freeze) relay.Cut();
    if (takesNothingMore) {
      ASSERT_EQ(FillSendBuffers(relay.Port()), 4) << "the plug-in's links and the socket's";
    }
    if (mode == Relay::Mode::HangUp) {
      ASSERT_TRUE(Eventually([&] { return relay.AcceptedCount() > accepted + 6; })) << "the links are coming back";
    }
    EXPECT_LT(TimeOf([&] { socket.reset(); }), kFarewellLimit);
    EXPECT_LT(TimeOf([&] { plugin.reset(); }), kResumeLimit);
  }
}

// A broker whose host has left the network answers no attempt to connect, and each attempt lasts its whole time-out.
TEST_F(Recovery, ClosingWaitsNoLongerForABrokerThatAnswersNothing) {
  StartPlugin(relay.Port());
  std::optional<FakeSocket> socket(std::in_place, *plugin);
  relay.SetMode(Relay::Mode::Silent);
  relay.Cut();
  // Once each link has sent its opening again, its attempt began a second or more before the farewell: it ends within
  // the patience, and another begins.
  ASSERT_TRUE(Eventually([&] { return relay.UnansweredCount() >= 4; })) << "the plug-in's and the socket's links wait";
  EXPECT_LT(TimeOf([&] { socket.reset(); }), kFarewellLimit);
  relay.SetMode(Relay::Mode::Forward);  // So that finalising need not wait for the attempts of the plug-in's own.
}

TEST_F(Recovery, FinalisingEndsAnInitialisationThatWaitsForTheBroker) {
  relay.SetMode(Relay::Mode::HangUp);
  StartPlugin(relay.Port());
  EXPECT_THAT(Run("ping"), HasSubstr("could not be initialized: Error logging in to RabbitMQ."));
  relay.SetMode(Relay::Mode::Refuse);
  EXPECT_FALSE(Eventually([&] { return Serves(); }, 2s)) << "by now the monitor is waiting to try again";
  EXPECT_LT(TimeOf([&] { plugin.reset(); }), 2s);
}

TEST_F(Recovery, AHundredSocketsAndDownloadsLeaveNoThreadOrDescriptor) {
  ServeFiles();
  SetTimeout("30");
  StartPlugin();
  ASSERT_TRUE(Downloads());
  const std::ptrdiff_t threads = CountOf("task");
  const std::ptrdiff_t descriptors = CountOf("fd");
  for (int round = 0; round < 10; ++round) {
    std::list<FakeSocket> sockets;
    for (int count = 0; count < 10; ++count) ASSERT_TRUE(sockets.emplace_back(*plugin).context && Downloads());
  }
  EXPECT_TRUE(Eventually([&] { return CountOf("task") <= threads && CountOf("fd") <= descriptors; }));
}

struct OwnBroker {
  OwnBroker() { Command("start"); }
  ~OwnBroker() { Command("stop"); }
  void Command(const std::string& verb) const {
    EXPECT_EQ(std::system(("'" BROKER_SCRIPT "' " + verb + " '" + folder + "'").c_str()), 0);
  }

  const std::string folder = Broker().folder.string() + "-to-kill";
};

class BrokerRestart : protected OwnBroker, public Recovery {
 protected:
  BrokerRestart() : Recovery(Broker(folder)) {}
};

TEST_F(BrokerRestart, RequestsAndAnOpenSocketWorkAgain) {
  StartPlugin();
  const FakeSocket socket(*plugin);
  const WireMessage subscription = services->Take("Subscribed");
  auto callers = KeepRequesting();
  ASSERT_TRUE(Eventually([&] { return answered > 10; }));

  Command("stop");
  Command("start");
  // The services come back with the broker, so the time that they take to start counts too.
  EXPECT_LE(TimeOf([&] {
              StartServices();
              Eventually([&] { return Serves(); });
            }),
            8s);
  EXPECT_TRUE(GetsPushes(socket, subscription, 8s));
}

}  // namespace
}  // namespace Quorvale::Testing
