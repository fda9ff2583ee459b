// A plug-in that does what a test asks of it, and reports what the host did as lines on the standard output.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/Export.h"
#include "webservice/host/EntryPoints.h"

namespace Quorvale::LUMO {
namespace {

constexpr std::size_t kBlockSize = 1 << 16;

// Flushed at once, because standard output is buffered when it is a pipe and the test would wait
// for a line still held back.
void Report(const std::string& event) {
  std::fputs((event + '\n').c_str(), stdout);
  std::fflush(stdout);
}

/// Blocks until the test writes a line to the host's standard input.
void WaitForTest(const std::string& event) {
  Report(event);
  std::getchar();
}

// Tells an absent parameter, nullopt, from one that is present but empty.
std::optional<std::string> Parameter(HostRequest& request, const std::string& name) {
  char* data = nullptr;
  std::size_t length = 0;
  if (request.GetParameter(name.c_str(), &data, &length, 0) != 0) return std::nullopt;
  return std::string(data, length);
}

/// Calls one of the operations that hand out a buffer.
template <class Getter, class... Key>
std::string Take(HostRequest& request, Getter get, Key... key) {
  char* data = nullptr;
  std::size_t length = 0;
  (request.*get)(key..., &data, &length);
  // The buffer must end with a zero byte just past its length. Aborting brings the host down, so a
  // breach cannot go unnoticed.
  if (data[length] != '\0') std::abort();
  std::string text(data, length);
  // The text has been copied by now. The buffer goes back to the host that handed it out.
  request.FreeBuffer(data);
  return text;
}

void Write(HostRequest& request, std::string_view text) { request.WriteBody(text.data(), text.size()); }

/// Answers with the request's body, and with all else that it can see in a header.
void Echo(HostRequest& request) {
  // The fields are joined with '|' in a fixed order: the operation, five server variables, then
  // two headers. The header is set before the body is written.
  std::string seen = request.GetOperationName();
  for (const int index : {0, 1, 3, 11, 99}) seen += '|' + Take(request, &HostRequest::GetServerVariable, index);
  for (const char* name : {"Host", "Absent"}) seen += '|' + Take(request, &HostRequest::GetHeader, name);
  request.SetHeader("Seen", seen.c_str());
  Write(request, Take(request, &HostRequest::GetBody));
}

void ShowParameter(HostRequest& request) { Write(request, Parameter(request, "the name").value_or("absent")); }

/// Writes first and sets everything afterwards, twice.
void SetLate(HostRequest& request) {
  request.SetStatus(418);
  request.SetContentType("text/first");
  Write(request, "body");
  // An empty write with a null pointer, in the middle of a response.
  request.WriteBody(nullptr, 0);
  request.SetContentType("text/last");
  request.SetHeader("Content-Length", "1");
  request.SetHeader("Started", std::to_string(request.IsResponseStarted()).c_str());
  // A line break inside a value, with what looks like a second header after it.
  request.SetHeader("Note", "a\r\nInjected: b");
  // The "status" parameter is required here: its value is used without a check for absence.
  request.SetStatus(std::stoi(*Parameter(request, "status")));
}

void UseMuchStack(HostRequest& request) {
  // One mebibyte on the calling thread's stack. Being volatile, every byte is really written.
  std::array<volatile char, 1 << 20> stack;
  for (volatile char& byte : stack) byte = 'x';
  Write(request, std::string(1, stack.front()));
}

/// Answers with the uploaded file, or with status 400 and the raw body when there is none.
void ReturnUpload(HostRequest& request) {
  HostUploadedFiles* files = nullptr;
  if (request.GetUploadedFiles(&files) != 0) return request.SetStatus(415);
  if (HostUploadedFile* file = files->GetFirstFile()) {
    Report(std::string("upload ") + file->GetFileName());
    request.SetHeader("Local-Path", file->GetLocalPath());
    request.SetHeader("Content-Disposition", "attachment");
    std::ifstream input(file->GetLocalPath(), std::ios::binary);
    std::vector<char> block(kBlockSize);
    // The last block is usually short: read then fails, but gcount still holds what was read. A
    // file of 70000 bytes gives 65536, then 4464, then 0, which ends the loop.
    while (input.read(block.data(), kBlockSize).gcount() > 0) {
      request.WriteBody(block.data(), static_cast<std::size_t>(input.gcount()));
    }
  } else {
    request.SetStatus(400);
    Write(request, Take(request, &HostRequest::GetBody));
  }
  files->Release();
}

/// Writes "text" as an attachment, "times" times and from another thread.
void Download(HostRequest& request) {
  request.SetHeader("Content-Disposition", "attachment");
  if (const auto length = Parameter(request, "length")) request.SetHeader("Content-Length", length->c_str());
  const std::string text = Parameter(request, "text").value_or(std::string(kBlockSize, 'x'));
  const int times = std::stoi(Parameter(request, "times").value_or("1"));
  // Joined at once, so the writes come from another thread while the request and the locals are
  // still alive.
  std::jthread([&] {
    for (int i = 0; i < times; ++i) Write(request, text);
  }).join();
  if (Parameter(request, "pause")) WaitForTest("download paused");
  // Aborts only once the response has started; otherwise the call goes on to the status below.
  if (Parameter(request, "abort") && request.IsResponseStarted() != 0) request.AbortResponse();
  request.SetStatus(500);
  Report("download returned");
}

/// "quiet" sends nothing. "greeting" has sent three messages before it is open. "flood" never stops sending.
class Socket {
 public:
  explicit Socket(HostWebSocket& host) : host(host), name(host.GetHandlerName()) {
    // Joined inside the constructor, so all three messages are sent before the host gets the
    // socket's context back.
    if (name == "greeting") std::jthread([this] { Greet(); }).join();
    if (name == "flood") sender = std::jthread([this](std::stop_token stop) { Flood(stop); });
  }

  ~Socket() {
    // Assigning an empty thread asks the old one to stop and joins it. After this no flood message
    // can follow the one below, and nothing uses the members while they are destroyed.
    sender = {};
    std::jthread([this] { Send("too late"); }).join();
    Report("closed " + name);
  }

 private:
  void Send(std::string_view text) { host.SendMessage(HostWebSocket::kTextMessage, text.data(), text.size()); }

  void Greet() {
    Send("hello");
    // An empty message, whose data pointer is null.
    Send({});
    Send(std::string(kBlockSize, 'x'));
  }

  void Flood(std::stop_token stop) {
    const std::string message(kBlockSize, 'x');
    while (!stop.stop_requested()) Send(message);
  }

  HostWebSocket& host;
  const std::string name;
  std::jthread sender;
};

}  // namespace

PLATFORM_EXPORT void LUMOServer_fedInit() {
  // Holds the host in its initialization until the test writes a line.
  if (std::getenv("PROBE_SLOW_INIT") != nullptr) WaitForTest("initialising");
  Report("initialised");
}

PLATFORM_EXPORT void LUMOServer_fedRun(HostRequest* request) {
  const std::string_view operation = request->GetOperationName();
  if (operation == "parameter") return ShowParameter(*request);
  if (operation == "late") return SetLate(*request);
  if (operation == "stack") return UseMuchStack(*request);
  if (operation == "upload") return ReturnUpload(*request);
  if (operation == "download") return Download(*request);
  if (operation == "block") return WaitForTest("blocked");
  // Falls through to Echo, as does an operation with no branch of its own.
  if (operation == "report") Report("ran");
  Echo(*request);
}

// Returns the context that the close handler later receives. For "unwanted" it is null, which
// refuses the socket.
PLATFORM_EXPORT void* LUMOServer_fedWebSocket(HostWebSocket* socket, CloseHandler* closeHandler) {
  *closeHandler = [](void*, void* context) {
    // A refused socket has nothing to close, so the handler must not be called for it.
    if (context == nullptr) std::abort();
    delete static_cast<Socket*>(context);
  };
  return std::string_view(socket->GetHandlerName()) == "unwanted" ? nullptr : new Socket(*socket);
}

PLATFORM_EXPORT void LUMOServer_fedFinalize() { Report("finalised"); }

}  // namespace Quorvale::LUMO
