/*
 * Checks how ProcessLogger collects entries into batches, announces trace points, applies
 * snapshots and shuts down. Most tests use FakeBus, which serves as both publisher and broadcast
 * source, can be told to fail, and sorts what it receives into batches and registrations. Entries
 * are published by a worker in the background, so a test either polls with Eventually or destroys
 * the ProcessLogger, which sends what is left before it returns. The last test repeats the main
 * path over a real broker.
 */
#include "messagebus/transport/AmqpException.h"
#include "support/BusFixture.h"
#include "tracelogging/ProcessLogger.h"

namespace Quorvale::Testing {
namespace {

using Corvane::CorvaneUtilities::TraceLogging::ProcessLogger;

// "type module tracePoint text" of each entry of a batch.
std::vector<std::string> EntriesOf(std::string_view batch) {
  JsonValue root;
  EXPECT_TRUE(root.Parse(std::string(batch).c_str()));
  std::vector<std::string> entries;
  // A message without "entries" yields an empty list, which lets FakeBus pass the request that the
  // constructor publishes through here too.
  for (const JsonValue& entry : root.GetOrAddArrayMember("entries")->AsArray()) {
    std::string& line = entries.emplace_back();
    for (const char* key : {"type", "moduleName", "tracePointName", "text"}) {
      // A member that is absent or not a string is skipped without a gap, so an entry with no
      // trace point reads "INFO A child".
      if (const auto* text = entry.FindMember(key, JsonType::String))
        line += (line.empty() ? "" : " ") + text->AsString();
    }
  }
  return entries;
}

// A bus whose failures the test chooses.
struct FakeBus : Bus::Interfaces::IPublishCallback, Bus::Interfaces::IRegisterBroadcastCallback {
  // Down throws the exception of a lost connection. Odd throws an int, which a handler for
  // std::exception would not catch.
  enum class State { Up, Down, Odd };

  void Register(std::string, std::shared_ptr<Bus::Interfaces::IBroadcastCallback> callback) override {
    snapshots = std::move(callback);
  }

  void Publish(Bus::MessageBase& message, bool) override {
    // The state is read once because the test may change it during the call; with a second read a
    // failure could be counted and the message still delivered.
    const State now = state;
    if (now != State::Up) ++failures;
    if (now == State::Down) throw Bus::AmqpException("down", 0, 0);
    if (now == State::Odd) throw 1;
    if (message.GetHeader().type == "TraceLoggerRegisterTracePointRoutedMessage") {
      registrations.TryPush(message.Serialize().ToString());
    } else {
      batches.TryPush(EntriesOf(message.Serialize().View()));
    }
  }

  // Pops with no wait, so it returns only what has already been published and removes it from the
  // queue.
  std::vector<std::string> TakeEntries() {
    std::vector<std::string> all;
    for (std::vector<std::string> batch; batches.Pop(0ms, batch);) all.insert(all.end(), batch.begin(), batch.end());
    return all;
  }

  void SendSnapshot(const std::string& body) const {
    snapshots->OnBroadcast(std::make_shared<Bus::GenericMessage>(Bus::MessageHeader(), Bus::MessageBody(body)));
  }

  std::atomic<State> state = State::Up;
  std::atomic<int> failures = 0;
  Bus::SharedQueue<std::vector<std::string>> batches;
  Bus::SharedQueue<std::string> registrations;
  std::shared_ptr<Bus::Interfaces::IBroadcastCallback> snapshots;
};

class Logging : public testing::Test {
 protected:
  const std::shared_ptr<FakeBus> bus = std::make_shared<FakeBus>();
  std::unique_ptr<ProcessLogger> process = std::make_unique<ProcessLogger>("P", bus, bus);
  const std::shared_ptr<Bus::Interfaces::ITraceLogger> logger = process->CreateTraceLogger("A");
};

TEST_F(Logging, EachCallGivesItsKindOfEntryOrNone) {
  // The entry for this error joins "C" and "N" with a dot and adds the text, which gives "C.N:
  // info". The null pointer further down gives no entry.
  const MessageError error{{"C", "N"}, "info", {}, true};
  // A logger created with a parent puts the parent's name before its own, hence "A.B".
  process->CreateTraceLogger("B", logger)->LogInfo("child");
  logger->LogMessageError(&error);
  logger->LogMessageError(nullptr);
  logger->LogErrorUnless(true, "no");
  logger->LogErrorUnless(false, "unless");
  logger->LogTracePoint(logger->RegisterTracePoint("Off"), "no");
  logger->LogTracePoint(Bus::TracePoint("A.On", true), "traced");
  // The queue is read without waiting, so the ProcessLogger has to be destroyed first to push out
  // its remaining entries.
  process.reset();
  EXPECT_THAT(bus->TakeEntries(),
              ElementsAre("INFO A.B child", "ERROR A C.N: info", "ERROR A unless", "LOG A A.On traced"));
}

TEST_F(Logging, WhileTheBusIsDownTheOldestBatchesGiveWay) {
  bus->state = FakeBus::State::Down;
  constexpr int kLogged = 60'000;
  for (int number = 0; number < kLogged; ++number) logger->LogInfo(std::to_string(number));
  // The count is taken after the last entry was logged. One more failure could belong to an
  // attempt begun earlier, but a second one must have started with all entries already logged.
  ASSERT_TRUE(Eventually([this, before = bus->failures.load()] { return bus->failures > before + 1; }));
  bus->state = FakeBus::State::Up;
  process.reset();

  std::vector<std::string> entries;
  for (std::vector<std::string> batch; bus->batches.Pop(0ms, batch);) {
    // The constructor's own message is stored as an empty batch and is no concern of the size
    // rule.
    if (!batch.empty()) {
      EXPECT_EQ(batch.size(), 500U) << "while a batch waits, only full buffers join it";
    }
    entries.insert(entries.end(), batch.begin(), batch.end());
  }
  // About 50,000 entries are kept, give or take one batch of 500. The survivors must be the newest
  // without a gap: if exactly 50,000 remain, the first is number 10,000 and the last 59,999.
  EXPECT_THAT(entries.size(), testing::AllOf(testing::Ge(49'500U), testing::Le(50'500U)));
  int expected = kLogged - static_cast<int>(entries.size());
  for (const std::string& entry : entries) ASSERT_EQ(entry, "INFO A " + std::to_string(expected++));
}

TEST_F(Logging, TheWorkerOutlivesAnyException) {
  bus->state = FakeBus::State::Odd;
  logger->LogInfo("lost");
  // Without this wait the bus could be up again before the worker tried to publish, and no
  // exception would be thrown.
  ASSERT_TRUE(Eventually([&] { return bus->failures > 0; }));
  bus->state = FakeBus::State::Up;
  logger->LogInfo("kept");
  EXPECT_TRUE(Eventually([&] { return testing::Value(bus->TakeEntries(), ElementsAre("INFO A kept")); }));
}

TEST_F(Logging, AConstructorThatCannotPublishLeavesNothingBehind) {
  bus->state = FakeBus::State::Down;
  EXPECT_THROW(ProcessLogger("Q", bus, bus), Bus::AmqpException);
  // The bus may still hold the callback of the ProcessLogger whose constructor threw. There is
  // nothing to compare: the snapshot just must not reach into the destroyed object.
  bus->SendSnapshot(R"({"settings":[{"name":"A.X"}]})");
}

TEST_F(Logging, EachRegistrationIsAnnouncedAndOnlyASnapshotWithSettingsChangesTheState) {
  const auto webService = process->CreateTraceLogger("S_WebService");
  const Bus::TracePoint before = webService->RegisterTracePoint("RawMessages");
  EXPECT_EQ(before.name, "S_WebService.RawMessages");
  EXPECT_FALSE(before.enabled);

  bus->SendSnapshot(R"({"settings":[{"name":"S_WebService.RawMessages","enabled":true}]})");
  // An empty, null or absent settings list leaves the trace point enabled, and so does the
  // snapshot below that is rejected because its "enabled" is a number.
  for (const char* changesNothing : {R"({"settings":[]})", R"({"settings":null})", "{}"}) {
    bus->SendSnapshot(changesNothing);
  }
  EXPECT_THROW(bus->SendSnapshot(R"({"settings":[{"name":"S_WebService.RawMessages","enabled":1}]})"),
               Bus::CorvaneException);
  // Registering a known name again returns its current state and is announced a second time, which
  // is why two equal messages are expected below.
  EXPECT_TRUE(webService->RegisterTracePoint("RawMessages").enabled);
  EXPECT_FALSE(before.enabled) << "a copy keeps its state";

  std::vector<std::string> announced;
  for (std::string body; bus->registrations.Pop(0ms, body);) announced.push_back(body);
  EXPECT_THAT(announced, ElementsAre(R"({"tracePointName":"S_WebService.RawMessages"})",
                                     R"({"tracePointName":"S_WebService.RawMessages"})"));
}

TEST_F(Logging, ASnapshotsStateSurvivesARegistrationAtTheSameMoment) {
  // Each round uses a new name, so the snapshot always meets a first registration. Whichever comes
  // first, the point must end up enabled; a registration that stored its default last would lose
  // the snapshot's state.
  for (int round = 0; round < 300; ++round) {
    const std::string name = std::to_string(round);
    {
      // The jthread joins at the end of the block, so both calls are finished before the state is
      // checked.
      const std::jthread registering([&] { logger->RegisterTracePoint(name); });
      bus->SendSnapshot(R"({"settings":[{"enabled":true,"name":"A.)" + name + "\"}]}");
    }
    ASSERT_TRUE(logger->RegisterTracePoint(name).enabled);
  }
}

TEST_F(Logging, LoggersAndSnapshotsDoNothingOnceTheirProcessLoggerIsGone) {
  // This thread goes on logging, registering and sending snapshots during and after the reset. It
  // is stopped and joined when the test body ends, before the fixture's members are destroyed.
  const std::jthread user([&](const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      logger->LogError("busy");
      logger->RegisterTracePoint("X");
      bus->SendSnapshot(R"({"settings":[{"name":"A.X","enabled":true}]})");
    }
  });
  // An arrived entry proves that the thread is running before the ProcessLogger is destroyed.
  ASSERT_TRUE(Eventually([&] { return !bus->TakeEntries().empty(); }));
  process.reset();
  // Only the fixture's own pointer may remain, so neither the surviving logger nor the stored
  // callback keeps the bus alive.
  EXPECT_EQ(bus.use_count(), 1) << "the owner's release ended it";
  bus->TakeEntries();
  // The snapshots had enabled A.X, but without its ProcessLogger a logger reports each point as
  // disabled.
  EXPECT_FALSE(logger->RegisterTracePoint("X").enabled);
  EXPECT_EQ(bus->batches.Size(), 0U);
}

using LoggingOnTheBus = BusFixture;

TEST_F(LoggingOnTheBus, EntriesArriveInOrderAndASnapshotSwitchesTracePoints) {
  BarePeer peer(broker);
  // Both listeners are set up before the ProcessLogger exists, because its constructor asks for a
  // snapshot at once and a message that matches no binding is lost.
  peer.Bind("Corvane.TraceLogger.TraceLoggerStoreEntriesRoutedMessage");
  Responder control(broker, {"Corvane.TraceLogger.TraceLoggerBroadcastTracePointsRoutedMessage"});
  const auto service = NewService(NewManager());
  auto process =
      std::make_unique<ProcessLogger>("P", service->GetPublishCallback(), service->GetRegisterBroadcastCallback());
  const auto logger = process->CreateTraceLogger("A");

  EXPECT_EQ(control.Take("BroadcastTracePoints").body, "{}");
  // Being listed under "exceptions" reverses the setting for that process. For "P", Excepted turns
  // from true to false and Inverted from its default false to true, while On names another process
  // and stays enabled. Null elements in either list are skipped.
  peer.Send("", "TraceLoggerSnapshotBroadcast", R"({"settings":[{"name":"A.Excepted","enabled":true,"exceptions":["P"]},
      {"name":"A.Inverted","exceptions":[null,"P"]},null,{"name":"A.On","enabled":true,"exceptions":["other"]}]})");
  ASSERT_TRUE(Eventually([&] { return logger->RegisterTracePoint("On").enabled; }));
  EXPECT_FALSE(logger->RegisterTracePoint("Excepted").enabled);
  EXPECT_TRUE(logger->RegisterTracePoint("Inverted").enabled);

  constexpr int kLogged = 1234;
  for (int number = 0; number < kLogged; ++number) logger->LogInfo(std::to_string(number));
  // The numbering runs on across batches, so a lost, repeated or reordered entry shows up. At 500
  // entries a batch, 1234 need at least three.
  for (int next = 0; next < kLogged;) {
    const std::vector<std::string> batch = EntriesOf(peer.Receive().body);
    EXPECT_LE(batch.size(), 500U);
    for (const std::string& entry : batch) ASSERT_EQ(entry, "INFO A " + std::to_string(next++));
  }
  process.reset();
  // Shutting down sends a final batch even when nothing is left to log.
  EXPECT_EQ(peer.Receive().body, R"({"entries":[]})");
}

}  // namespace
}  // namespace Quorvale::Testing
