#include "host/AttachmentStream.h"

#include <array>
#include <charconv>
#include <utility>

namespace Quorvale::StandIns {
namespace {

constexpr std::string_view kLastChunk = "0\r\n\r\n";

std::string ChunkHead(std::size_t size) {
  std::array<char, 2 * sizeof size> digits{};
  return std::string(digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), size, 16).ptr) + "\r\n";
}

}  // namespace

AttachmentStream::AttachmentStream(Connection& connection, std::string head, std::optional<std::uint64_t> length)
    : connection(connection), length(length), headOnly(length == 0U || connection.Method() == "HEAD") {
  if (headOnly) {
    heldBack = std::move(head);
  } else {
    connection.Write(head);
  }
}

void AttachmentStream::Write(std::string_view data) {
  written += data.size();
  if (data.empty() || headOnly || (length && written > *length)) return;
  Send(heldBack, data.substr(0, data.size() - 1));
  heldBack = data.back();
}

void AttachmentStream::Finish() {
  if (length && written != *length) {
    connection.CloseAfterRequest();
  } else if (headOnly) {
    connection.Write(heldBack);
  } else {
    Send(heldBack, {});
    if (!length) connection.Write(kLastChunk);
  }
}

void AttachmentStream::Send(std::string_view first, std::string_view second) {
  const std::size_t size = first.size() + second.size();
  if (size == 0) return;  // An empty chunk would end the body.
  connection.Write(length ? std::string(first) : ChunkHead(size).append(first));
  connection.Write(second);
  if (!length) connection.Write("\r\n");
}

}  // namespace Quorvale::StandIns
