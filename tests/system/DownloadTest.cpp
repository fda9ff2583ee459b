/*
 * Drives downloads through the plug-in while the test plays the file service. A request starts on
 * another thread, and Accept takes the transfer request that it publishes and answers it with a
 * receive id and metadata. Packets and the completion then go to the queue named in that request's
 * ReplyTo header. The outcome is read last, because get() blocks until the plug-in has returned.
 */
#include "system/PluginFixture.h"

namespace Quorvale::Testing {
namespace {

const Headers kLast{{"IsLastPacket", "True"}};
// The outcome while no byte has gone to the client, so that a status can still be given. A failure
// after that shows as "aborted".
constexpr const char* kFailedCleanly = "500 application/json ";

class Download : public PluginFixture {
 protected:
  /// The backend echoes the body, so the body is its answer.
  static FakeRequest RequestFor(const std::string& moreMembers = "") {
    // Further members must begin with a comma, since they follow the file id directly.
    return FakeRequest("getHierarchy", R"({"kind":"FileExchange","fileid":"F")" + moreMembers + '}');
  }

  // The metadata goes in as raw JSON, so a case can also pass null or a number where an object
  // belongs.
  WireMessage Accept(const std::string& metadata) {
    WireMessage request = services->Take("FileReceiveRequest");
    peer->Reply(request, R"({"receiveId":"R","metadata":)" + metadata + '}');
    return request;
  }

  void SendWhole(const WireMessage& request, std::string_view contents) {
    SendPacket(*peer, request, 0, contents, kLast);
    SendCompletion(*peer, request);
  }
};

TEST_F(Download, PacketsAreAnsweredAndWrittenInOrderAndTheFileIsThenDeleted) {
  StartPlugin();
  // The string "false" does not keep the file, and its delete is expected at the end. The next
  // test passes the boolean, and no delete follows.
  FakeRequest request = RequestFor(R"(,"deleteafter":"false")");
  auto outcome = Start(request);
  const WireMessage asked = Accept(R"({"size":6,"properties":{"Name":"report.csv"}})");
  EXPECT_EQ(asked.routingKey, "Corvane.FileIngestion.FileReceiveRequest");
  EXPECT_EQ(asked.body, R"({"id":"F","maxPacketSize":1048576})");
  EXPECT_THAT(asked.Header("ReplyTo"), StartsWith("LUMOServer_fed_file_receive_"));

  // The empty IgnoreResponse takes the place of SendPacket's "true", so this packet is answered.
  SendPacket(*peer, asked, 0, "ab", {{"IgnoreResponse", ""}});
  EXPECT_EQ(peer->Receive().body, R"({"RequestName":"FileReceivePacketRoutedMessage"})");
  // Has the number that is due next but a foreign receive id. It must neither be written nor use
  // up number 1.
  SendPacket(*peer, asked, 1, "of another transfer", {{"ReceiveId", "other"}});
  SendPacket(*peer, asked, 1, "cd", {{"SendAcknowledgment", "True"}});
  EXPECT_EQ(peer->Receive().body, R"({"receiveId":"R","stopSendingPackets":false})");
  SendPacket(*peer, asked, 2, "ef", kLast);
  SendCompletion(*peer, asked);

  EXPECT_EQ(outcome.get(), "200 application/octet-stream abcdef");
  EXPECT_EQ(request.headers,
            (Headers{{"Content-Disposition", R"(attachment; filename="report.csv")"}, {"Content-Length", "6"}}));
  EXPECT_EQ(services->Take("FileDelete").body, R"({"ids":["F"]})");
}

TEST_F(Download, TheHeadersComeSafelyFromTheMetadata) {
  StartPlugin();
  // With ".csv" the name has 20,000 characters. The expected one keeps the extension and 251
  // characters of the stem, 255 in all.
  const std::string longStem(19'996, 'x');
  // Each case holds metadata, contents, expected name and expected length. Without a name the file
  // id F is used, size64 wins over size (3, not 1), and a negative size gives no length. Line
  // breaks and the DEL character are dropped, while quotes and backslashes are escaped.
  const std::tuple<std::string, std::string, std::string, const char*> cases[] = {
      {"null", "abc", "F", ""},
      {"{}", "", "F", ""},
      {R"({"size":1,"size64":3})", "abc", "F", "3"},
      {R"({"size":-5,"size64":-5,"properties":{"Name":"a\r\nSet-Cookie: \"\\\u007f"}})", "abc", R"(aSet-Cookie: \"\\)",
       ""},
      {R"({"size":3,"properties":{"Name":")" + longStem + R"(.csv"}})", "abc", longStem.substr(0, 251) + ".csv", "3"},
  };
  for (const auto& [metadata, contents, name, length] : cases) {
    FakeRequest request = RequestFor(R"(,"servicegroup":"group","deleteafter":false)");
    request.operation = "exportMemberConnection";
    auto outcome = Start(request);
    const WireMessage asked = Accept(metadata);
    SendWhole(asked, contents);
    EXPECT_EQ(asked.routingKey, "Corvane.FileIngestion_group.FileReceiveRequest");
    EXPECT_EQ(outcome.get(), "200 application/octet-stream " + contents);
    EXPECT_EQ(request.headers["Content-Disposition"], "attachment; filename=\"" + name + '"');
    EXPECT_EQ(request.headers["Content-Length"], length);
  }
  EXPECT_EQ(services->CountWaiting("FileDelete"), 0U);
}

TEST_F(Download, ABrokenTransferIsNeverCompleteAndNeverDeleted) {
  StartPlugin();
  // The scripts capture this by reference, so each one sends to the transfer that the loop
  // accepted last.
  WireMessage asked;
  const auto packet = [&](int number, const char* payload, const Headers& more = {}) {
    SendPacket(*peer, asked, number, payload, more);
  };
  const auto complete = [&](const Headers& headers = {}) { SendCompletion(*peer, asked, headers); };
  const auto expectStop = [&] { EXPECT_EQ(peer->Receive().body, R"({"receiveId":"R","stopSendingPackets":true})"); };
  // The announced size is 4, so "abcd" and "e" are one byte too many and "abc" is one too few.
  // Once packet 0 has brought bytes, a failure can but abort. An empty packet 0 starts no answer,
  // which leaves room for a clean error.
  const std::tuple<const char*, const char*, std::function<void()>> cases[] = {
      {"a gap", "aborted", [&] { packet(0, "ab"), packet(2, "cd", kLast), expectStop(); }},
      {"a wrong start", kFailedCleanly, [&] { packet(1, "abcd", kLast), expectStop(); }},
      {"too long", "aborted", [&] { packet(0, "abcd"), packet(1, "e", kLast), expectStop(); }},
      {"too short", "aborted", [&] { packet(0, "abc", kLast), complete(); }},
      {"no last packet", "aborted", [&] { packet(0, "abcd"), complete(); }},
      {"a late error", "aborted", [&] { packet(0, "abcd", kLast), complete(kServiceError); }},
      {"an early error", kFailedCleanly, [&] { packet(0, ""), complete(kServiceError); }},
      {"a bad number", kFailedCleanly,
       [&] {
         // The number "x" keeps SendPacket from adding its own. The good transfer behind it must
         // not rescue the request.
         packet(0, "ab", {{"PacketNumber", "x"}}), SendWhole(asked, "abcd");
       }},
      {"a bad completion", kFailedCleanly,
       [&] { peer->Send(asked.Header("ReplyTo"), "FileReceiveCompleteRoutedMessage", "{"); }},
  };
  for (const auto& [name, expected, script] : cases) {
    FakeRequest request = RequestFor();
    auto outcome = Start(request);
    asked = Accept(R"({"size":4})");
    script();
    EXPECT_EQ(outcome.get(), expected) << name;
    EXPECT_EQ(request.status, 500) << name;
    // An aborted answer had already set its headers, while a clean error must leave none of the
    // file's behind.
    EXPECT_EQ(request.headers.empty(), !request.aborted) << name;
  }

  FakeRequest throwing = RequestFor();
  throwing.onWrite = [](std::string_view) { throw std::runtime_error("disk full"); };
  auto outcome = Start(throwing);
  SendWhole(Accept("null"), "abcd");
  EXPECT_EQ(outcome.get(), "aborted");
  ExpectLogged("Download failed | F | A message could not be handled: disk full");
  // Nothing in this test takes a FileDelete, so this one count covers all the transfers above.
  EXPECT_EQ(services->CountWaiting("FileDelete"), 0U);
}

TEST_F(Download, AFailureBeforeTheTransferGivesAnErrorAndNoFile) {
  StartPlugin();
  // None of these names a file: the kind is matched by case, and the file id must be a string.
  for (const char* answer :
       {"", "[]", R"({"kind":"fileexchange","fileid":"F"})", R"({"kind":"FileExchange","fileid":1})"}) {
    EXPECT_EQ(Run("getHierarchy", answer), kFailedCleanly) << answer;
  }
  // StartServices binds no key for this group, so the transfer request reaches no queue.
  FakeRequest unroutable = RequestFor(R"(,"servicegroup":"nobody")");
  EXPECT_THAT(Run(unroutable), testing::AllOf(StartsWith("500 application/json {"), HasSubstr("Publish failed")));

  FakeRequest refused = RequestFor();
  auto outcome = Start(refused);
  peer->Reply(services->Take("FileReceiveRequest"), "", kServiceError);
  EXPECT_EQ(outcome.get(), Unexpected("Unknown: no luck"));

  FakeRequest garbled = RequestFor();
  outcome = Start(garbled);
  SendWhole(Accept("5"), "abcd");
  EXPECT_EQ(outcome.get(), Unexpected("Failed to parse: metadata"));
  EXPECT_THAT(garbled.headers, IsEmpty());
}

TEST_F(Download, OnlyTheServicesSilenceTimesOutAndAStalledClientHoldsUpNobodyElse) {
  StartPlugin();
  std::promise<void> writing;
  std::promise<void> resume;
  FakeRequest stalled = RequestFor();
  stalled.onWrite = [&](std::string_view bytes) {
    // Blocks the first write alone, while nothing is written yet. A second set_value on the same
    // promise would throw.
    if (stalled.written.empty()) writing.set_value(), resume.get_future().wait();
    stalled.written += bytes;
  };
  auto stalledOutcome = Start(stalled);
  const WireMessage stalledTransfer = Accept("null");
  SendPacket(*peer, stalledTransfer, 0, "slow ");
  writing.get_future().wait();

  // Gets its reply but no packet until the end of the test, and must outlast the time-out that
  // ends the two requests below.
  FakeRequest patient = RequestFor();
  auto patientOutcome = Start(patient);
  const WireMessage patientTransfer = Accept("null");
  FakeRequest unanswered = RequestFor();
  auto unansweredOutcome = Start(unanswered);
  services->Take("FileReceiveRequest");

  FakeRequest quick = RequestFor();  // With the same receive id as all the others.
  auto quickOutcome = Start(quick);
  SendWhole(Accept("null"), "quick");
  EXPECT_EQ(quickOutcome.get(), "200 application/octet-stream quick");
  EXPECT_EQ(unansweredOutcome.wait_for(0s), std::future_status::timeout);

  FakeRequest abandoned = RequestFor();
  auto abandonedOutcome = Start(abandoned);
  SendPacket(*peer, Accept("null"), 0, "all but the completion", kLast);
  // The last packet does not finish a download. Without a completion it waits out the time-out of
  // ten seconds, and 9 s leaves some slack.
  EXPECT_GE(TimeOf([&] { EXPECT_EQ(abandonedOutcome.get(), "aborted"); }), 9s);
  EXPECT_EQ(unansweredOutcome.get(), TimedOut());

  resume.set_value();
  // The client held up its write for over nine seconds. Had that counted as the service's silence,
  // the transfer would end now instead of waiting for packet 1.
  EXPECT_EQ(stalledOutcome.wait_for(1500ms), std::future_status::timeout);
  SendPacket(*peer, stalledTransfer, 1, "client", kLast);
  SendCompletion(*peer, stalledTransfer);
  EXPECT_EQ(stalledOutcome.get(), "200 application/octet-stream slow client");
  SendWhole(patientTransfer, "slow service");
  EXPECT_EQ(patientOutcome.get(), "200 application/octet-stream slow service");
}

}  // namespace
}  // namespace Quorvale::Testing
