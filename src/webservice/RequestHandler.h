#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "webservice/MessageInterface.h"
#include "webservice/host/HostRequest.h"

namespace Quorvale::LUMO {

/// The road of one HTTP request, on the host's thread.
class RequestHandler {
 public:
  RequestHandler(MessageInterface& messageInterface, HostRequest& request)
      : messageInterface(messageInterface), request(request), attachment(request) {}

  /// Writes the response and returns its status, which is for the caller to set. A failure on the way becomes a 500;
  /// this throws only when even that cannot be written.
  std::int32_t Handle();

 private:
  std::int32_t Serve();
  std::optional<HttpResult> HandleUpload(std::string& fileId);
  std::int32_t HandleDownload(const std::string& backendAnswer);
  std::int32_t Answer(const HttpResult& result);
  std::int32_t Fail(const HttpResult& failure);

  MessageInterface& messageInterface;
  HostRequest& request;
  Attachment attachment;
};

}  // namespace Quorvale::LUMO
