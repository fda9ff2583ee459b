/*
 * Fetches the calling thread's last Windows error code, sorts such codes into the portable
 * ErrorKind values, and looks up the system's own text for them. The code has to be fetched right
 * after the call that failed, because later API calls on the same thread may overwrite it.
 */
#include "platform/LastError.h"

#include <windows.h>

#include <memory>

namespace Quorvale::Platform {

std::uint32_t LastError() { return GetLastError(); }

ErrorKind ClassifyError(std::uint32_t nativeError) {
  switch (nativeError) {
    case ERROR_SUCCESS:
      return ErrorKind::None;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      return ErrorKind::NotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
      return ErrorKind::TooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
      return ErrorKind::AccessDenied;
    case ERROR_INVALID_HANDLE:
    case ERROR_INVALID_PARAMETER:
      return ErrorKind::InvalidParameter;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ErrorKind::OutOfMemory;
    case ERROR_BAD_FORMAT:
      return ErrorKind::BadFormat;
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return ErrorKind::InUse;
    case ERROR_BAD_UNIT:
      return ErrorKind::BadUnit;
    case ERROR_CRC:
      return ErrorKind::BadChecksum;
    case ERROR_HANDLE_EOF:
      return ErrorKind::EndOfFile;
    case ERROR_HANDLE_DISK_FULL:
      return ErrorKind::DiskFull;
    case ERROR_FILE_EXISTS:
      return ErrorKind::FileExists;
    default:
      return ErrorKind::Other;
  }
}

std::optional<std::string> SystemErrorText(std::uint32_t nativeError) {
  constexpr DWORD kFlags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM;
  char* text = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function takes the address of the pointer where it
  // otherwise takes a buffer, hence the cast. The block it allocates must go back through
  // LocalFree.
  const DWORD length = FormatMessageA(kFlags, nullptr, nativeError, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  if (length == 0) return std::nullopt;
  const std::unique_ptr<void, decltype(&LocalFree)> owner(text, &LocalFree);
  // The length does not count the terminating null. The line break that usually ends a system text
  // stays in.
  return std::string(text, length);
}

}  // namespace Quorvale::Platform
