#include "foundation/qv/tolk/osdep/OSException.h"

#include <utility>

#include "foundation/qv/tolk/NumericCast.h"
#include "platform/LastError.h"

namespace qv::tolk::osdep {
namespace {

using Quorvale::Platform::ErrorKind;

constexpr std::pair<ErrorKind, std::uint32_t> kCodes[] = {
    {ErrorKind::None, 0},
    {ErrorKind::NotFound, 7},
    {ErrorKind::TooManyOpenFiles, 11},
    {ErrorKind::AccessDenied, 0x80070005},
    {ErrorKind::InvalidParameter, 1},
    {ErrorKind::OutOfMemory, 2},
    {ErrorKind::BadFormat, 23},
    {ErrorKind::InUse, 8},
    {ErrorKind::BadUnit, 37},
    {ErrorKind::BadChecksum, 0xFFFFFE04},
    {ErrorKind::EndOfFile, 4},
    {ErrorKind::DiskFull, 9},
    {ErrorKind::FileExists, 0xFFFFFF9E},
};

}  // namespace

WinError::WinError(const char* file, std::uint32_t line) : OSException(file, line, Quorvale::Platform::LastError()) {
  if (const auto text = Quorvale::Platform::SystemErrorText(error)) {
    const std::string_view trimmed = TrimSystemText(*text);
    message.Assign(trimmed.data(), NumericCast<std::uint32_t>(trimmed.size()));
  }
}

std::uint32_t WinError::code() const noexcept {
  for (const auto& [kind, number] : kCodes) {
    if (kind == Quorvale::Platform::ClassifyError(error)) return number;
  }
  return OSException::code();
}

std::string_view TrimSystemText(std::string_view text) {
  const std::size_t lineEnd = text.find('\r');
  if (lineEnd == std::string_view::npos) return text;
  return text.substr(0, lineEnd == 0 ? 0 : lineEnd - 1);
}

}  // namespace qv::tolk::osdep
