#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "webservice/host/HostRequest.h"

namespace Quorvale::LUMO {

/// The response to a request, as a file. A header cannot be taken back, so the file's two are set only with its first
/// byte: until then the request can still be answered with a clean error. One thread uses it at a time.
class Attachment {
 public:
  explicit Attachment(HostRequest& request) : request(request) {}

  /// False when the host refuses.
  bool SetContentType();
  /// Any name is safe. Without a length, any number of bytes makes the file.
  void Describe(std::string_view fileName, std::optional<std::uint64_t> announcedLength);

  bool HasRoomFor(std::size_t count) const { return !length || count <= *length - written; }
  void Write(std::string_view bytes);
  /// False when bytes are missing.
  bool Finish();

  /// True once the response can no longer become anything else.
  bool IsCommitted() const { return committed; }

 private:
  void Commit();

  HostRequest& request;
  std::string disposition;
  std::optional<std::uint64_t> length;
  std::uint64_t written = 0;
  bool committed = false;
};

}  // namespace Quorvale::LUMO
