/*
 * Runs file uploads through a started plugin while the test plays the file service by hand.
 * RequestWith writes the file and builds the request, Start sets it going and gives back a future,
 * and AcceptAnnouncement answers the FileSendRequest from peer, where the packets then arrive. A
 * test sends its replies before it reads the future, because an upload left without an answer ends
 * in a timeout error. The remaining tests let one of these steps fail, or send a request that has
 * no file at all.
 */
#include <atomic>

#include "foundation/json/DateTime.h"
#include "system/PluginFixture.h"

namespace Quorvale::Testing {
namespace {

constexpr std::size_t kMiB = 1 << 20;

class Upload : public PluginFixture {
 protected:
  // The path holds an umlaut and an emoji in UTF-8, so each upload also proves that a non-ASCII
  // path can be opened. The path is the same for each call, so the requests of one test share one
  // file; the name argument is only what the client claims the file is called.
  FakeRequest RequestWith(const std::string& contents, const std::string& name = "h.json") const {
    FakeRequest request("updateHierarchy", "raw");
    request.multipart = true;
    request.uploadPath = WriteFile(machine.scratch.path / "b\xC3\xBCro \xF0\x9F\x98\x80", contents);
    request.uploadName = name;
    return request;
  }

  WireMessage AcceptAnnouncement(const std::string& reply = R"({"id":"F"})") {
    WireMessage announcement = services->Take("FileSendRequest");
    peer->Reply(announcement, reply);
    return announcement;
  }
};

TEST_F(Upload, AFileGoesInPacketsOfWhichOnlyTheLastIsAnswered) {
  StartPlugin();
  // An empty file still takes one packet, and an exact multiple of 1 MiB gets no empty packet at
  // its end: 3 MiB make 3 packets, while a single byte over 1 MiB makes 2.
  const std::pair<std::size_t, int> cases[] = {{0, 1}, {kMiB, 1}, {kMiB + 1, 2}, {3 * kMiB, 3}};
  for (const auto& [size, packetCount] : cases) {
    std::string contents(size, '\0');
    std::ranges::generate(contents, [random = std::minstd_rand()]() mutable { return static_cast<char>(random()); });
    FakeRequest request = RequestWith(contents);
    auto outcome = Start(request);
    AcceptAnnouncement(R"({"id":"a\"b"})");

    std::string received;
    for (int number = 0; number < packetCount; ++number) {
      const bool isLast = number + 1 == packetCount;
      const WireMessage packet = peer->Receive();
      EXPECT_EQ(packet.Header("Id") + ' ' + packet.Header("PacketNumber"), "a\"b " + std::to_string(number));
      // The two headers are joined without a separator. The last packet gives "True" and an empty
      // IgnoreResponse, each earlier one "False" followed by "true", so replying to an earlier
      // packet is not expected.
      EXPECT_EQ(packet.Header("IsLastPacket") + packet.Header("IgnoreResponse"), isLast ? "True" : "Falsetrue");
      received += packet.body;
      if (isLast) peer->Reply(packet, "{}");
    }
    // A plain comparison keeps megabytes of random bytes out of the failure message.
    EXPECT_TRUE(received == contents) << size;
    EXPECT_EQ(outcome.get(), R"(200 text/plain {"fileid": "a\"b"})");
  }
}

TEST_F(Upload, TheAnnouncementNamesTheFileAndExpiresInAWeek) {
  StartPlugin();
  // Both slashes separate folders, and the extension is what follows the last dot of the name
  // alone: "a.b/plain" has none in spite of the dot in its folder. A path that ends in a slash is
  // announced as ".".
  const std::pair<const char*, const char*> cases[] = {
      {R"(C:\data/x.y\h.tar.gz)", "h.tar.gz gz"}, {"a.b/plain", "plain "}, {".cfg", ".cfg cfg"}, {"folder/", ". "}};
  for (const auto& [sent, expected] : cases) {
    FakeRequest request = RequestWith("", sent);
    auto outcome = Start(request);
    const WireMessage announcement = AcceptAnnouncement();
    peer->Reply(peer->Receive(), "{}");
    EXPECT_EQ(announcement.routingKey, "Corvane.FileIngestion_ResourceManagerFileIngestion.FileSendRequest");
    EXPECT_TRUE(announcement.body.ends_with(R"(},"notifyComplete":false,"id":null})"));

    const std::string properties = MemberOf(announcement.body, "properties");
    EXPECT_EQ(MemberOf(properties, "Name") + ' ' + MemberOf(properties, "Extension"), expected);
    const std::string expiration = MemberOf(properties, "ExpirationDate");
    EXPECT_EQ(expiration.size(), 19U);
    // A little time passes between the announcement and this check, so the difference is just
    // under 168 hours and is cut down to 167.
    EXPECT_EQ((DateTimeFromString(expiration).value_or(DateTime()) - UtcNow()).hours(), 7 * 24 - 1);
  }
}

TEST_F(Upload, ARequestWithoutAFileForwardsItsRawBody) {
  StartPlugin();
  // The multipart flag alone does not make an upload: without an upload path the body "raw" is
  // forwarded in both rounds.
  for (const bool multipart : {false, true}) {
    FakeRequest request("updateHierarchy", "raw");
    request.multipart = multipart;
    EXPECT_EQ(Run(request), "200 application/json raw");
  }
}

TEST_F(Upload, AFileThatCannotBeHandedOverFailsTheRequestAndForwardsNothing) {
  StartPlugin();
  // Without a handler a forwarded request would stay waiting, where the count at the end of the
  // test would find it.
  services->On("FederationWebServiceRequest", nullptr);
  const auto outcomeOf = [&](const auto& service) {
    FakeRequest request = RequestWith("contents");
    auto outcome = Start(request);
    service(request);
    return outcome.get();
  };
  EXPECT_EQ(outcomeOf([&](auto&) { peer->Reply(services->Take("FileSendRequest"), "", kServiceError); }),
            Unexpected("Unknown: no luck"));
  EXPECT_EQ(outcomeOf([&](auto&) { AcceptAnnouncement("?"); }), Unexpected("Failed to parse: FileSendResponse"));
  // The file disappears before the announcement is answered, and the expected error shows that it
  // is opened only after the service has accepted it.
  EXPECT_EQ(outcomeOf([&](auto& request) {
              std::filesystem::remove(request.uploadPath);
              AcceptAnnouncement();
            }),
            Unexpected("The uploaded file could not be opened."));
  EXPECT_EQ(outcomeOf([&](auto&) {
              AcceptAnnouncement();
              peer->Reply(peer->Receive(), "", kServiceError);
            }),
            Unexpected("Unknown: no luck"));

  // The first request gets no answer to its announcement, the second none to its packet, and the
  // two give different errors. Starting the first one early lets both timeouts run side by side.
  FakeRequest unanswered = RequestWith("contents");
  auto silence = Start(unanswered);
  services->Take("FileSendRequest");
  EXPECT_EQ(outcomeOf([&](auto&) { AcceptAnnouncement(); }), TimedOut());
  EXPECT_EQ(silence.get(), Unexpected("The file service did not respond."));
  EXPECT_EQ(services->CountWaiting("FederationWebServiceRequest"), 0U);
}

TEST_F(Upload, AFileServiceWithAQueueNameTooLongToReachFailsTheUploadAndNoOtherRequest) {
  StartPlugin();
  std::atomic<bool> uploading = true;
  auto pings = std::async(std::launch::async, [&] {
    // Ordinary requests run on a second thread for as long as the uploads fail. The flag has to be
    // cleared before pings.get(), or that call would wait forever.
    std::pair<int, int> servedAndFailed;
    while (uploading) ++(Serves() ? servedAndFailed.first : servedAndFailed.second);
    return servedAndFailed;
  });
  for (int round = 0; round < 3; ++round) {
    FakeRequest request = RequestWith("contents");
    auto outcome = Start(request);
    // Packets are addressed to the ReplyTo of this reply. AMQP limits a routing key to 255 bytes,
    // so a name of 300 cannot be published to.
    peer->Reply(services->Take("FileSendRequest"), R"({"id":"F"})", {{"ReplyTo", std::string(300, 'q')}});
    EXPECT_EQ(outcome.get(), Unexpected("Error publishing message. AMQP status: -2"));
  }
  uploading = false;
  const auto [served, failed] = pings.get();
  EXPECT_GT(served, 0);
  EXPECT_EQ(failed, 0);
}

TEST_F(Upload, AFileBeyond32BitsIsNotTakenForASmallOneAndOneThatShrinksFails) {
  StartPlugin();
  FakeRequest request = RequestWith("");
  // Cut to 32 bits, this size would be 5, and the first packet would hold 5 bytes instead of a
  // full MiB.
  std::filesystem::resize_file(request.uploadPath, (std::uint64_t{1} << 32) + 5);
  auto outcome = Start(request);
  AcceptAnnouncement();
  const WireMessage first = peer->Receive();
  // Only the first of 4097 packets has been received here, so the file shrinks while much of it is
  // still to be read.
  std::filesystem::resize_file(request.uploadPath, 0);
  EXPECT_EQ(first.body.size(), kMiB);
  EXPECT_EQ(outcome.get(), Unexpected("The uploaded file could not be read in full."));
}

}  // namespace
}  // namespace Quorvale::Testing
