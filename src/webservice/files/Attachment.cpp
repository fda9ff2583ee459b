#include "webservice/files/Attachment.h"

#include "messagebus/model/MessageHeader.h"

namespace Quorvale::LUMO {

bool Attachment::SetContentType() { return request.SetContentType(Corvane::MessageBus::kBinaryContentType) == 0; }

void Attachment::Describe(std::string_view fileName, std::optional<std::uint64_t> announcedLength) {
  length = announcedLength;
  disposition = "attachment; filename=\"";
  for (const char byte : fileName) {
    const bool isControl = static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F;
    if (byte == '"' || byte == '\\') disposition += '\\';
    if (!isControl) disposition += byte;
  }
  disposition += '"';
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
