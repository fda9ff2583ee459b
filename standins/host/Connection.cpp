#include "host/Connection.h"

#include <algorithm>
#include <array>
#include <limits>

#include "host/HttpError.h"

namespace Quorvale::StandIns {
namespace {

constexpr std::uint64_t kMiB = 1 << 20;
constexpr std::uint64_t kMaxBodySize = 128 * kMiB;
constexpr std::size_t kReadSize = 16 << 10;
constexpr std::size_t kMaxWriteSize = std::numeric_limits<int>::max();

}  // namespace

void Connection::CheckBodySize(std::uint64_t size) {
  if (size <= kMaxBodySize) return;
  throw HttpError(HttpStatus::kContentTooLarge, "The body exceeds " + std::to_string(kMaxBodySize / kMiB) + " MiB");
}

Connection::Connection(mg_connection* native) : native(native), info(*mg_get_request_info(native)) {
  // CivetWeb does not tell whether it will keep a connection. This rule keeps none that it would close.
  const char* wish = mg_get_header(native, "Connection");
  const bool keepAlive = wish != nullptr ? mg_strcasecmp(wish, "keep-alive") == 0 : SpeaksHttp11();
  if (!keepAlive) CloseAfterRequest();
}

const char* Connection::Header(const char* name) const {
  const char* value = mg_get_header(native, name);
  return value != nullptr ? value : "";
}

bool Connection::HasBody() const {
  return info.content_length > 0 || mg_strcasecmp(Header("Transfer-Encoding"), "chunked") == 0;
}

void Connection::InviteBody() {
  if (SpeaksHttp11() && mg_strcasecmp(Header("Expect"), "100-continue") == 0) Write("HTTP/1.1 100 Continue\r\n\r\n");
}

std::string Connection::ReadBody() {
  if (!HasBody()) return {};
  const auto announced = static_cast<std::uint64_t>(std::max(info.content_length, 0LL));
  CheckBodySize(announced);
  InviteBody();

  std::string body;
  std::array<char, kReadSize> block;
  int count = 0;
  while ((count = mg_read(native, block.data(), block.size())) > 0) {
    body.append(block.data(), static_cast<std::size_t>(count));
    CheckBodySize(body.size());
  }
  // A read that timed out gives 0, as the end of the body does.
  if (count < 0 || body.size() < announced) throw HttpError(HttpStatus::kBadRequest, "The body is incomplete");
  return body;
}

void Connection::Write(std::string_view bytes) {
  while (writable && !bytes.empty()) {
    const std::size_t size = std::min(bytes.size(), kMaxWriteSize);
    writable = mg_write(native, bytes.data(), size) == static_cast<int>(size);
    bytes.remove_prefix(size);
  }
  if (!writable) CloseAfterRequest();
}

void Connection::CloseAfterRequest() {
  staysOpen = false;
  mg_disable_connection_keep_alive(native);
}

}  // namespace Quorvale::StandIns
