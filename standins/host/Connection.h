#pragma once

#include <civetweb.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace Quorvale::StandIns {

/// A client's connection for the time of one request. CivetWeb owns the connection and every text handed out here.
/// One thread at a time may call.
class Connection {
 public:
  /// Throws HttpError when a body of this size is too large to be held in memory.
  static void CheckBodySize(std::uint64_t size);

  explicit Connection(mg_connection* native);

  mg_connection* Native() const { return native; }
  std::string_view Method() const { return info.request_method; }
  /// Decoded, and without the query.
  std::string_view Path() const { return info.local_uri; }
  /// Not decoded.
  std::string_view Query() const { return info.query_string != nullptr ? info.query_string : ""; }
  /// Empty when there is none. Never null.
  const char* Header(const char* name) const;
  bool SpeaksHttp11() const { return std::string_view(info.http_version) == "1.1"; }
  bool HasBody() const;

  /// Lets a client that waits for leave to send its body go on.
  void InviteBody();
  /// Throws HttpError when the body is cut short or too large.
  std::string ReadBody();

  /// Does nothing once a write has failed: the client has gone or stalled for too long, or the server is stopping.
  void Write(std::string_view bytes);
  bool StaysOpen() const { return staysOpen; }
  void CloseAfterRequest();

 private:
  mg_connection* const native;
  const mg_request_info& info;
  bool staysOpen = true;
  bool writable = true;
};

}  // namespace Quorvale::StandIns
