#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "webservice/host/HostRequest.h"

namespace Quorvale::LUMO {

/// The longest name that common file systems store. Much longer names make a header that clients refuse (some beyond
/// 16 KiB), and the client then has no file while the download counts as complete.
inline constexpr std::size_t kMaxQuotedFileNameLength = 255;

/// The file name as it stands between the quotation marks of "Content-Disposition": control bytes dropped, '"' and '\'
/// escaped, each maximal ill-formed subpart of UTF-8 replaced by U+FFFD, and at most kMaxQuotedFileNameLength bytes. A
/// longer name loses the end of its stem and keeps its extension (from the last '.'); when the extension leaves no room
/// for the stem, the whole name loses its end instead. A cut falls between two characters, never inside one or inside
/// an escape. Any thread.
std::string QuotedFileName(std::string_view fileName);

/// The response to a request, as a file. A header cannot be taken back, so the file's two are set only with its first
/// byte: until then the request can still be answered with a clean error. One thread uses it at a time.
class Attachment {
 public:
  explicit Attachment(HostRequest& request) : request(request) {}

  /// False when the host refuses.
  bool SetContentType();
  /// Any name is safe, however long. Without a length, any number of bytes makes the file.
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
