/*
 * Reads errno, sorts its values into the kinds that callers tell apart, and fetches the system's
 * description of them.
 */
#include "platform/LastError.h"

#include <cerrno>
#include <cstring>

namespace Quorvale::Platform {

// Each thread has its own errno, and a later library call may overwrite it.
std::uint32_t LastError() { return static_cast<std::uint32_t>(errno); }

// Several numbers may share one kind, as ENOENT and ENOTDIR do. BadChecksum and EndOfFile are
// never returned here.
ErrorKind ClassifyError(std::uint32_t nativeError) {
  switch (nativeError) {
    case 0:
      return ErrorKind::None;
    case ENOENT:
    case ENOTDIR:
      return ErrorKind::NotFound;
    case EMFILE:
    case ENFILE:
      return ErrorKind::TooManyOpenFiles;
    case EACCES:
    case EPERM:
      return ErrorKind::AccessDenied;
    case EBADF:
    case EINVAL:
      return ErrorKind::InvalidParameter;
    case ENOMEM:
      return ErrorKind::OutOfMemory;
    case ENOEXEC:
      return ErrorKind::BadFormat;
    case EBUSY:
    case EROFS:
    case ETXTBSY:
      return ErrorKind::InUse;
    case ENODEV:
      return ErrorKind::BadUnit;
    case ENOSPC:
      return ErrorKind::DiskFull;
    case EEXIST:
      return ErrorKind::FileExists;
    default:
      return ErrorKind::Other;
  }
}

std::optional<std::string> SystemErrorText(std::uint32_t nativeError) {
  // Gives a fixed, untranslated text that needs no buffer, and null for a number it does not know.
  const char* text = strerrordesc_np(static_cast<int>(nativeError));
  if (text == nullptr) return std::nullopt;
  return text;
}

}  // namespace Quorvale::Platform
