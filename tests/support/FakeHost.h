#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/DynamicLibrary.h"
#include "webservice/host/EntryPoints.h"

namespace Quorvale::Testing {

/// A request that records what the plug-in does with it.
struct FakeRequest final : LUMO::HostRequest, LUMO::HostUploadedFiles, LUMO::HostUploadedFile {
  explicit FakeRequest(std::string operation, std::string body = "")
      : operation(std::move(operation)), body(std::move(body)) {}

  /// "<status> <content type> <body>", or "aborted".
  std::string Outcome() const;

  void AbortResponse() override { aborted = true; }
  int IsResponseStarted() override { return started ? 1 : 0; }
  void FreeBuffer(char* buffer) override;
  const char* GetOperationName() override { return operation.c_str(); }
  int GetBody(char** data, std::size_t* length) override { return Lend(body, data, length); }
  int GetUploadedFiles(HostUploadedFiles** files) override;
  int GetParameter(const char* name, char** data, std::size_t* length, int reserved) override;
  void SetHeader(const char* name, const char* value) override { headers[name] = value; }
  int SetContentType(const char* type) override;
  void SetStatus(int value) override { status = value; }
  void WriteBody(const char* data, std::size_t length) override;
  int GetServerVariable(int index, char** data, std::size_t* length) override;
  int GetHeader(const char* name, char** data, std::size_t* length) override;
  HostUploadedFile* GetFirstFile() override { return uploadPath.empty() ? nullptr : this; }
  void Release() override { --onLoan; }
  const char* GetLocalPath() override { return uploadPath.c_str(); }
  const char* GetFileName() override { return uploadName.c_str(); }

  std::string operation;
  std::string body;
  std::string path = "/federation/x/";
  std::map<std::string, std::string, std::less<>> parameters;
  bool multipart = false;
  std::string uploadPath;
  std::string uploadName;
  /// When set, it gets what is written in place of `written`.
  std::function<void(std::string_view)> onWrite;

  std::optional<int> status;
  std::string contentType;
  std::map<std::string, std::string> headers;
  std::string written;
  bool started = false;
  bool aborted = false;
  /// Buffers and lists that the plug-in has not given back.
  int onLoan = 0;

 private:
  int Lend(std::string_view text, char** data, std::size_t* length);
};

/// The built plug-in, loaded and initialised as a host would. The destructor finalises and unloads it.
class LoadedPlugin {
 public:
  LoadedPlugin();
  ~LoadedPlugin() { finalize(); }

  const std::unique_ptr<Platform::DynamicLibrary> library;
  LUMO::InitFunction* const init;
  LUMO::RunFunction* const run;
  LUMO::WebSocketFunction* const openSocket;
  LUMO::FinalizeFunction* const finalize;
};

/// A WebSocket, opened by the constructor and closed by the destructor.
class FakeSocket final : public LUMO::HostWebSocket {
 public:
  explicit FakeSocket(const LoadedPlugin& plugin, std::string handlerName = "WebSocket");
  ~FakeSocket();

  const char* GetHandlerName() override { return handlerName.c_str(); }
  void SendMessage(int kind, const char* data, std::size_t length) override;

  std::vector<std::string> Messages() const;

  LUMO::CloseHandler closeHandler = nullptr;
  void* context = nullptr;

 private:
  const std::string handlerName;
  mutable std::mutex mutex;  // Guards messages.
  std::vector<std::string> messages;
};

}  // namespace Quorvale::Testing
