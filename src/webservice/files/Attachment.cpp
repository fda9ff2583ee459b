#include "webservice/files/Attachment.h"

#include <algorithm>

#include "foundation/json/Utf8.h"
#include "messagebus/model/MessageHeader.h"

namespace Quorvale::LUMO {
namespace {

constexpr std::size_t kUnbounded = std::string::npos;

// Appends one character of a name as it stands in the quoted text. A byte below 0x80 is a character of its own.
void AppendQuoted(std::string& quoted, std::string_view character) {
  const char first = character.front();
  if (static_cast<unsigned char>(first) < 0x20 || first == 0x7F) return;
  if (first == '"' || first == '\\') quoted += '\\';
  quoted += character;
}

// The quoted characters of `text` from its start, for as long as they fit in `room` bytes.
std::string QuotedPrefix(std::string_view text, std::size_t room) {
  std::string quoted;
  for (std::size_t length = 0; !text.empty(); text.remove_prefix(length)) {
    length = FirstUtf8Character(text).length;
    const std::size_t before = quoted.size();
    AppendQuoted(quoted, text.substr(0, length));
    if (quoted.size() > room) {
      quoted.resize(before);
      break;
    }
  }
  return quoted;
}

// The name holds whole characters only, so that a cut can fall nowhere but between two.
std::string QuotedWellFormedName(std::string_view fileName) {
  std::string whole = QuotedPrefix(fileName, kUnbounded);
  if (whole.size() <= kMaxQuotedFileNameLength) return whole;

  const std::size_t dot = std::min(fileName.rfind('.'), fileName.size());
  const std::string extension = QuotedPrefix(fileName.substr(dot), kUnbounded);
  const std::string stem = extension.size() < kMaxQuotedFileNameLength
                               ? QuotedPrefix(fileName.substr(0, dot), kMaxQuotedFileNameLength - extension.size())
                               : "";
  return stem.empty() ? QuotedPrefix(fileName, kMaxQuotedFileNameLength) : stem + extension;
}

}  // namespace

std::string QuotedFileName(std::string_view fileName) { return QuotedWellFormedName(ReplaceInvalidUtf8(fileName)); }

bool Attachment::SetContentType() { return request.SetContentType(Corvane::MessageBus::kBinaryContentType) == 0; }

void Attachment::Describe(std::string_view fileName, std::optional<std::uint64_t> announcedLength) {
  length = announcedLength;
  disposition = "attachment; filename=\"" + QuotedFileName(fileName) + '"';
}

void Attachment::Write(std::string_view bytes) {
  if (bytes.empty()) return;
  Commit();
  request.WriteBody(bytes.data(), bytes.size());
  written += bytes.size();
}

bool Attachment::Finish() {
  if (length && written != *length) return false;
  Commit();  // An empty file has had no first byte.
  return true;
}

void Attachment::Commit() {
  if (committed) return;
  committed = true;
  request.SetHeader("Content-Disposition", disposition.c_str());
  if (length) request.SetHeader("Content-Length", std::to_string(*length).c_str());
}

}  // namespace Quorvale::LUMO
