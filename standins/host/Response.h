#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/AttachmentStream.h"
#include "host/Connection.h"
#include "host/HttpError.h"

namespace Quorvale::StandIns {

/// The answer to one request. It is held until Finish, except that the first write after a Content-Disposition header
/// starts it, with status 200, as a stream. One thread at a time may call.
class Response {
 public:
  explicit Response(Connection& connection) : connection(connection) {}

  /// A status outside 200 to 599 is sent as 502.
  void SetStatus(int newStatus);
  /// Replaces a header of the same name. Line breaks become blanks. The host frames the response itself: it drops
  /// Connection and Transfer-Encoding, and takes Content-Length only as the length of a stream.
  void SetHeader(const char* name, const char* value);
  void Write(std::string_view data);

  /// True once status and headers can no longer be set.
  bool HasStarted() const { return stream || aborted; }
  /// Sends nothing more, and has the connection closed.
  void Abort();
  /// Sends what is left. Call once, last.
  void Finish();

 private:
  struct Header {
    std::string name;
    std::string value;
  };

  bool CanStream() const;
  void StartStream();
  void SendWhole();
  std::string Head(int sentStatus, std::string_view framing) const;

  Connection& connection;
  int status = HttpStatus::kOk;
  std::vector<Header> headers;
  std::optional<std::uint64_t> announcedLength;
  bool isAttachment = false;
  bool aborted = false;
  std::string body;
  std::optional<AttachmentStream> stream;
};

}  // namespace Quorvale::StandIns
