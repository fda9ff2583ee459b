#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "messagebus/concurrency/Locked.h"
#include "messagebus/concurrency/OwnedThread.h"
#include "webservice/BusSession.h"
#include "webservice/ErrorCatalogue.h"
#include "webservice/HttpResult.h"
#include "webservice/MethodTable.h"
#include "webservice/files/Attachment.h"
#include "webservice/files/DownloadTable.h"
#include "webservice/files/FileExchange.h"

namespace Quorvale::LUMO {

/// What a backend is told of one HTTP request.
struct FederationCall {
  std::string url;
  std::string httpMethod;
  std::string environmentId;
  std::string user;
  StringMap webParameters;
  std::string body;
};

/// The plug-in's one service object. It keeps the bus connected, with a monitor thread that initialises it anew after a
/// failure, and carries out the requests' work on it. Any number of request threads may call at once. Foreseen failures
/// come back as a status with an error body, 503 while the bus is not initialised; the others are thrown.
class MessageInterface {
 public:
  /// Returns when the first initialisation has ended, whether it succeeded or not.
  MessageInterface();
  /// Does not wait for a broker that is away.
  ~MessageInterface();

  /// Validates the body, and returns the backend's answer.
  HttpResult ForwardFederationRequest(const MethodTableEntry& method, FederationCall call);

  /// Hands a file to the file-ingestion service, and sets `fileId` when the result is 200. In files/Upload.cpp.
  HttpResult UploadFile(const std::filesystem::path& localPath, const std::string& clientName, std::string& fileId);

  /// Streams a stored file into the attachment, which nothing touches afterwards. A transfer that breaks off gives 500
  /// without a body. In files/Download.cpp.
  HttpResult DownloadFile(Attachment& attachment, const FileExchange& file);

  /// {"httpstatus":...,"message":"..."}
  std::string MakeErrorBody(std::int32_t status, const std::string& id, const Inserts& inserts) const;
  std::string MakeTimeoutErrorBody(const std::string& id) const;
  /// Logs the text and returns it as a 500.
  HttpResult ReportUnexpected(const std::string& text) const;

  /// These two do nothing while the bus is not initialised.
  void LogError(const std::string& text) const;
  void LogMessageError(const MessageError& error) const;

 private:
  void Initialize() noexcept;
  void EndSession();
  void MonitorConnection() noexcept;
  bool NeedsInitialization();

  template <class Request, class Response>
  HttpResult Exchange(BusSession& bus, std::int32_t operationId, FederationCall call);

  HttpResult MakeError(std::int32_t status, const std::string& id, const Inserts& inserts) const;
  HttpResult NotInitialized() const;
  /// 408 for no reply, 500 for one that carries an error, and nothing for a good one.
  std::optional<HttpResult> FailureOf(const std::shared_ptr<Bus::GenericMessage>& reply) const;

  ErrorCatalogue errorCatalogue;
  DownloadTable downloads;
  /// Null while the bus is not initialised.
  Bus::Locked<std::shared_ptr<BusSession>> session;
  Bus::Locked<std::string> lastError;
  std::stop_source stopMonitor;
  Bus::OwnedThread monitorThread;
};

/// How long a backend has to answer. It is read from the registry every time, so a change needs no restart.
std::uint32_t GetRequestTimeoutSeconds();

}  // namespace Quorvale::LUMO
