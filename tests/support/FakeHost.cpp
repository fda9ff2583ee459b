/*
 * Plays the host for the built plug-in: it loads the library, looks up its entry points and hands
 * it requests and sockets that record what comes back. What a request lends is counted in onLoan
 * until the plug-in returns it, and Outcome sums up the result once the plug-in is done. A
 * FakeSocket needs its LoadedPlugin to outlive it, because its destructor still calls into the
 * library.
 */
#include "support/FakeHost.h"

#include <algorithm>
#include <stdexcept>

namespace Quorvale::Testing {
namespace {

std::unique_ptr<Platform::DynamicLibrary> Load() {
  std::string reason;
  auto library = Platform::DynamicLibrary::Load(PLUGIN_FILE, &reason);
  if (!library) throw std::runtime_error(reason);
  return library;
}

}  // namespace

// A leak hides every other result, and a missing status hides an abort. A normal outcome reads
// like "200 text/plain hi".
std::string FakeRequest::Outcome() const {
  if (onLoan != 0) return "leaked";
  if (!status) return "no status";
  return aborted ? "aborted" : std::to_string(*status) + ' ' + contentType + ' ' + written;
}

int FakeRequest::Lend(std::string_view text, char** data, std::size_t* length) {
  *data = new char[text.size() + 1];
  *std::ranges::copy(text, *data).out = '\0';
  *length = text.size();
  ++onLoan;
  return 0;
}

void FakeRequest::FreeBuffer(char* buffer) {
  if (buffer != nullptr) --onLoan;
  delete[] buffer;
}

int FakeRequest::GetUploadedFiles(HostUploadedFiles** files) {
  if (!multipart) return 1;
  *files = this;
  ++onLoan;
  return 0;
}

// Unlike Lend, this points into the map: nothing is on loan, and the plug-in must not pass the
// pointer to FreeBuffer.
int FakeRequest::GetParameter(const char* name, char** data, std::size_t* length, int /*reserved*/) {
  const auto found = parameters.find(name);
  if (found == parameters.end()) return 1;
  *data = found->second.data();
  *length = found->second.size();
  return 0;
}

int FakeRequest::SetContentType(const char* type) {
  contentType = type;
  return 0;
}

void FakeRequest::WriteBody(const char* data, std::size_t length) {
  if (status) throw std::logic_error("The status must be set last.");
  started = headers.contains("Content-Disposition");
  onWrite ? onWrite({data, length}) : void(written.append(data, length));
}

int FakeRequest::GetServerVariable(int index, char** data, std::size_t* length) {
  if (index == 3) return Lend(path, data, length);
  // An index without a value here still succeeds, with an empty buffer that has to be freed as
  // well.
  return Lend(index == 0 ? "PUT" : index == 1 ? "https" : index == 11 ? "alice" : "", data, length);
}

int FakeRequest::GetHeader(const char* name, char** data, std::size_t* length) {
  return Lend(std::string_view(name) == "Host" ? "server:8" : "", data, length);
}

LoadedPlugin::LoadedPlugin()
    : library(Load()),
      init(library->Find<LUMO::InitFunction>("LUMOServer_fedInit")),
      run(library->Find<LUMO::RunFunction>("LUMOServer_fedRun")),
      openSocket(library->Find<LUMO::WebSocketFunction>("LUMOServer_fedWebSocket")),
      finalize(library->Find<LUMO::FinalizeFunction>("LUMOServer_fedFinalize")) {
  // Runs only after all four lookups, and the destructor calls finalize while the library is still
  // loaded.
  init();
}

FakeSocket::FakeSocket(const LoadedPlugin& plugin, std::string handlerName) : handlerName(std::move(handlerName)) {
  context = plugin.openSocket(this, &closeHandler);
}

FakeSocket::~FakeSocket() {
  if (context != nullptr) closeHandler(nullptr, context);
}

// The lock lets the plug-in send from a thread of its own while the test reads Messages.
void FakeSocket::SendMessage(int kind, const char* data, std::size_t length) {
  const std::lock_guard lock(mutex);
  messages.push_back(kind == 0 ? std::string(data, length) : "not a text");
}

std::vector<std::string> FakeSocket::Messages() const {
  const std::lock_guard lock(mutex);
  return messages;
}

}  // namespace Quorvale::Testing
