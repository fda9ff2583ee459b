#include "host/Response.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace Quorvale::StandIns {
namespace {

constexpr std::size_t kTypicalHeadSize = 256;

bool SameName(const char* left, const char* right) { return mg_strcasecmp(left, right) == 0; }

std::string OnOneLine(std::string text) {
  const auto isLineBreak = [](char c) { return c == '\r' || c == '\n'; };
  std::ranges::replace_if(text, isLineBreak, ' ');
  return text;
}

std::optional<std::uint64_t> ParseLength(std::string_view text) {
  std::uint64_t length = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, length);
  if (error != std::errc() || stop != end) return std::nullopt;
  return length;
}

std::string LengthHeader(std::uint64_t length) { return "Content-Length: " + std::to_string(length) + "\r\n"; }

}  // namespace

void Response::SetStatus(int newStatus) {
  status = newStatus >= HttpStatus::kOk && newStatus <= HttpStatus::kHighest ? newStatus : HttpStatus::kBadGateway;
}

void Response::SetHeader(const char* name, const char* value) {
  if (SameName(name, "Connection") || SameName(name, "Transfer-Encoding")) return;
  if (SameName(name, "Content-Length")) {
    announcedLength = ParseLength(value);
    return;
  }
  if (SameName(name, "Content-Disposition")) isAttachment = true;
  std::erase_if(headers, [name](const Header& header) { return SameName(header.name.c_str(), name); });
  headers.push_back({OnOneLine(name), OnOneLine(value)});
}

void Response::Write(std::string_view data) {
  if (aborted) return;
  if (!stream && CanStream()) StartStream();
  if (stream) {
    stream->Write(data);
  } else {
    body.append(data);
  }
}

void Response::Abort() {
  aborted = true;
  connection.CloseAfterRequest();
}

void Response::Finish() {
  if (aborted) return;
  if (stream) {
    stream->Finish();
  } else {
    SendWhole();
  }
}

// HTTP/1.0 has no chunks, and a body that ends with the connection always looks complete.
bool Response::CanStream() const { return isAttachment && (announcedLength || connection.SpeaksHttp11()); }

void Response::StartStream() {
  const std::string framing = announcedLength ? LengthHeader(*announcedLength) : "Transfer-Encoding: chunked\r\n";
  stream.emplace(connection, Head(HttpStatus::kOk, framing), announcedLength);
  stream->Write(std::exchange(body, {}));
}

void Response::SendWhole() {
  const bool statusHasBody = status != HttpStatus::kNoContent && status != HttpStatus::kNotModified;
  std::string bytes = Head(status, statusHasBody ? LengthHeader(body.size()) : "");
  if (statusHasBody && connection.Method() != "HEAD") bytes += body;
  connection.Write(bytes);
}

std::string Response::Head(int sentStatus, std::string_view framing) const {
  std::string head;
  head.reserve(kTypicalHeadSize + body.size());
  head.append("HTTP/1.1 ").append(std::to_string(sentStatus)).append(" ");
  head.append(mg_get_response_code_text(nullptr, sentStatus)).append("\r\n");
  for (const auto& [name, value] : headers) head.append(name).append(": ").append(value).append("\r\n");
  head.append(framing);
  head.append(connection.StaysOpen() ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n");
  return head;
}

}  // namespace Quorvale::StandIns
