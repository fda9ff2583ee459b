/*
 * Measures the plug-in against a bare client, with one responder answering both so that the far
 * side costs each the same. The constructor prepares settings, environment, upload file and
 * handlers, and loads the plug-in last. A measurement then times its work with SecondsOf, and
 * rates divide a fixed amount by the seconds while latencies take a median of single runs. Plug-in
 * requests and transfers pass their results through Require, which throws, so a wrong answer never
 * becomes a figure. PeakMemoryGrowth stands apart and can wrap any of these runs.
 */
#include "BusWork.h"

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>

#include "Comparison.h"
#include "foundation/json/JsonValue.h"

namespace Quorvale::Testing {
namespace {

constexpr std::size_t kMiB = 1 << 20;
constexpr int kLargePacketCount = 256;
constexpr int kRequestsPerRound = 50'000;
constexpr int kTimedRequestsPerRound = 3000;
constexpr int kConnectionsPerRound = 40;

constexpr const char* kAgent = "LUMO_VNNodeAgentService";
constexpr const char* kPing = "LUMO_VNNodeAgentServiceFederationWebServiceRequest";
constexpr const char* kPingBody =
    R"({"url":"https://server:8/federation/x","httpMethod":"PUT","webParameters":{},"operationId":"Ping",)"
    R"("environmentId":"","json":"","user":"alice"})";
constexpr const char* kId = "3f2a9c1e-0000-4000-8000-000000000000";

// Shared by the large file and by every download packet, which is a view into it, so sending
// builds no payload of its own.
const std::string kPacket(kMiB, 'x');

void Require(bool condition, const char* what) {
  if (!condition) throw std::runtime_error(std::string("Wrong answer: ") + what);
}

template <class Action>
double MedianSeconds(int count, Action action) {
  // Each run is timed by itself, so a few slow ones hardly move the result. For 40 runs Median
  // picks index 20 of the sorted times. A count of zero would make it throw.
  std::vector<double> times;
  while (std::ssize(times) < count) times.push_back(SecondsOf(action));
  return Median(times);
}

// A file's id is its size.
void SendFile(BarePeer& service, const WireMessage& request) {
  JsonValue body;
  body.Parse(std::string(request.body).c_str());
  const std::string id = body.FindMember("id")->AsString();
  // The reply goes out before any packet. The id is inserted without quotes because it doubles as
  // the numeric size.
  service.Reply(request, R"({"receiveId":"R","metadata":{"size64":)" + id + "}}");
  std::size_t remaining = std::stoul(id);
  for (int number = 0; remaining > 0; ++number) {
    // substr stops at the end of kPacket, so an id of 1000 gives one packet of 1000 bytes, and
    // 268435456 gives 256 full ones, numbered 0 to 255.
    const std::string_view payload = std::string_view(kPacket).substr(0, remaining);
    // Must come before the send, since IsLastPacket is judged by what is left after this packet.
    remaining -= payload.size();
    service.Send(request.Header("ReplyTo"), "FileReceivePacketRoutedMessage", payload,
                 {{"ReceiveId", "R"},
                  {"PacketNumber", std::to_string(number)},
                  {"IgnoreResponse", "true"},
                  {"IsLastPacket", remaining == 0 ? "True" : "False"}});
  }
  service.Send(request.Header("ReplyTo"), "FileReceiveCompleteRoutedMessage", R"({"receiveId":"R"})");
}

double StatusInMiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word && word != field) continue;
  double kibibytes = 0;
  // A label that is not found runs the stream to its end, so this read fails too and Require
  // throws.
  Require(static_cast<bool>(status >> kibibytes), "memory");
  return kibibytes / 1024;
}

}  // namespace

BusWork::BusWork(const Broker& broker)
    : broker(broker),
      responder(broker, {"Corvane.*.LUMO_VNNodeAgentServiceFederationWebServiceRequest", "Corvane.LUMO_Configuration.*",
                         "Corvane.*.LUMO_NotificationSubscribeRequest", "Corvane.*.FileSendRequest",
                         "Corvane.*.FileReceiveRequest"}) {
  machine.Install();
  machine.SetValue(kPluginKey, "Timeout", "30");
  broker.SetEnvironment();
  std::ofstream file(largeFile, std::ios::binary);
  for (int count = 0; count < kLargePacketCount; ++count) file << kPacket;
  // The handlers must be in place before the plug-in or the client sends its first request.
  Serve();
  // The optional delays loading until the settings and the environment above exist. As the last
  // member it is also destroyed first, while the responder is still there.
  plugin.emplace();
}

void BusWork::Serve() {
  const auto replyWith = [](const char* body) {
    // Only the pointer is captured, so the body must outlive the responder, as string literals do.
    return [body](BarePeer& service, const WireMessage& request) { service.Reply(request, body); };
  };
  responder.On(kPing, replyWith(R"({"httpStatusCode":200,"json":"{\"status\":\"ok\"}"})"));
  responder.On("Subscribe", replyWith(R"({"subscriptionId":"S"})"));
  responder.On("FileSendRequest", replyWith(R"({"id":"F"})"));
  responder.On("FileReceiveRequest", SendFile);
  responder.On("FilePacket", [](BarePeer& service, const WireMessage& packet) {
    // Only the last packet is answered, so an upload waits for one reply and not for 256.
    if (packet.Header("IsLastPacket") == "True") service.Reply(packet, "{}");
  });
  responder.On("LUMO_Configuration", [](BarePeer& service, const WireMessage& request) {
    JsonValue echo;
    echo.Parse(std::string(request.body).c_str());
    echo.SetNumberMember("httpStatusCode", 200);
    service.Reply(request, echo.Serialize());
  });
}

void BusWork::PluginRequest() {
  FakeRequest request("ping");
  plugin->run(&request);
  Require(request.status == 200, "ping");
}

void BusWork::SendBareRequest() {
  client.Send(kAgent, kPing, kPingBody, {{"MessageId", kId}, {"Origin", "LUMOServer_fed"}}, kId, /*mandatory=*/true);
}

double BusWork::PluginRequestsPerSecond() {
  std::atomic<int> started = 0;
  // The vector's destructor joins the threads inside the timed lambda, so the time runs until the
  // last request is done. The shared counter hands out the numbers 0 to 49,999, which gives
  // exactly 50,000 requests however the 64 threads interleave.
  return kRequestsPerRound / SecondsOf([&] {
           std::vector<std::jthread> callers(kCallers);
           for (std::jthread& caller : callers) {
             caller = std::jthread([&] {
               while (started++ < kRequestsPerRound) PluginRequest();
             });
           }
         });
}

double BusWork::HostRequestsPerSecond(const std::string& url) {
  const std::string command = "wrk -t2 -d2s -c" + std::to_string(kCallers) + " '" + url + "/ping'";
  // The deleter runs pclose even when one of the checks below throws.
  const std::unique_ptr<FILE, int (*)(FILE*)> wrk(popen(command.c_str(), "r"), pclose);
  std::string report(4096, '\0');
  Require(wrk && std::fread(report.data(), 1, report.size(), wrk.get()) > 0, "wrk");
  // wrk prints these words only when requests or sockets failed. The whole report then becomes the
  // exception's text.
  Require(report.find("Non-2xx") == std::string::npos && report.find("errors") == std::string::npos, report.c_str());
  const std::string label = "Requests/sec:";
  // stod skips the blanks after the label and stops behind the number, so "Requests/sec:
  // 51234.56" gives 51234.56.
  return std::stod(report.substr(report.find(label) + label.size()));
}

double BusWork::BareRequestsPerSecond() {
  return kRequestsPerRound / SecondsOf([&] {
           // Keeps at most 64 requests in flight from a single thread. The first 64 passes only
           // send, the middle ones receive one reply before sending the next request, and the last
           // 64 only receive, so sends and replies both come to 50,000.
           for (int count = 0; count < kRequestsPerRound + kCallers; ++count) {
             if (count >= kCallers) client.Receive();
             if (count < kRequestsPerRound) SendBareRequest();
           }
         });
}

double BusWork::PluginMicrosecondsPerRequest() {
  return 1e6 * MedianSeconds(kTimedRequestsPerRound, [this] { PluginRequest(); });
}

double BusWork::BareMicrosecondsPerRequest() {
  return 1e6 * MedianSeconds(kTimedRequestsPerRound, [this] {
           SendBareRequest();
           client.Receive();
         });
}

double BusWork::PluginUpload() {
  FakeRequest request("updateHierarchy");
  request.multipart = true;
  request.uploadPath = largeFile;
  const double seconds = SecondsOf([&] { plugin->run(&request); });
  Require(request.status == 200, "upload");
  // Packets are 1 MiB each, so packets a second are MiB a second: 256 in half a second gives 512.
  return kLargePacketCount / seconds;
}

double BusWork::BareUpload() {
  return kLargePacketCount / SecondsOf([&] {
           client.Send("FileIngestion", "FileSendRequest", "{}");
           // The reply names the queue that the packets must go to, so nothing can be sent before
           // it arrives.
           const std::string queue = client.Receive().Header("ReplyTo");
           std::ifstream file(largeFile, std::ios::binary);
           std::string buffer(kMiB, '\0');
           // The file holds exactly 256 blocks, so the 257th read gets nothing and ends the loop.
           for (int number = 0; file.read(buffer.data(), kMiB); ++number) {
             client.Send(queue, "FilePacketRoutedMessage", buffer,
                         {{"Id", "F"},
                          {"PacketNumber", std::to_string(number)},
                          {"IsLastPacket", number + 1 == kLargePacketCount ? "True" : "False"}});
           }
           // Waits for the answer to the last packet, so the time covers delivery and not just
           // sending.
           client.Receive();
         });
}

void BusWork::Download(std::size_t size) {
  FakeRequest request("getHierarchy", R"({"kind":"FileExchange","fileid":")" + std::to_string(size) + "\"}");
  std::size_t written = 0;
  // Counts the bytes without keeping them, so that the peak memory of a download is not raised by
  // the test itself.
  request.onWrite = [&written](std::string_view bytes) { written += bytes.size(); };
  plugin->run(&request);
  Require(request.status == 200 && written == size, "download");
}

double BusWork::PluginDownload() {
  return kLargePacketCount / SecondsOf([this] { Download(kLargePacketCount * kMiB); });
}

double BusWork::BareDownload() {
  return kLargePacketCount / SecondsOf([&] {
           client.Send("FileIngestion", "FileReceiveRequest",
                       R"({"id":")" + std::to_string(kLargePacketCount * kMiB) + "\"}");
           while (client.Receive().type != "FileReceiveCompleteRoutedMessage") continue;
         });
}

double BusWork::SmallDownloadMilliseconds() {
  return 1e3 * MedianSeconds(kConnectionsPerRound, [this] { Download(1000); });
}

double BusWork::SocketMilliseconds() {
  // The temporary socket is destroyed at the end of the expression, so closing it is timed as well
  // as opening it.
  return 1e3 *
         MedianSeconds(kConnectionsPerRound, [this] { Require(FakeSocket(*plugin).context != nullptr, "socket"); });
}

double BusWork::TwoBareConnectionsMilliseconds() {
  return 1e3 * MedianSeconds(kConnectionsPerRound, [this] {
           const BarePeer first(broker, /*bare=*/true);
           const BarePeer second(broker, /*bare=*/true);
         });
}

double PeakMemoryGrowth(const std::function<void()>& action) {
  constexpr const char* kResetPeak = "5";
  // Memory that earlier rounds freed, and the allocator kept, would otherwise hide what this one needs.
  malloc_trim(0);
  // Writing 5 to clear_refs lowers the kernel's peak, VmHWM, to the present resident size. The
  // flush forces the write to happen before its success is checked.
  Require(static_cast<bool>(std::ofstream("/proc/self/clear_refs") << kResetPeak << std::flush), "clear_refs");
  const double before = StatusInMiB("VmRSS:");
  action();
  // With 100 MiB resident before and a peak of 140, the growth is 40, even if the action has freed
  // it all by now.
  return StatusInMiB("VmHWM:") - before;
}

}  // namespace Quorvale::Testing
