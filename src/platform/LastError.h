#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Quorvale::Platform {

/// What a native error number means, as far as callers tell errors apart.
enum class ErrorKind {
  None,
  NotFound,
  TooManyOpenFiles,
  AccessDenied,
  InvalidParameter,
  OutOfMemory,
  BadFormat,
  InUse,
  BadUnit,
  BadChecksum,
  EndOfFile,
  DiskFull,
  FileExists,
  Other,
};

/// The native number of the calling thread's last error. Ask directly after the call that failed.
std::uint32_t LastError();

ErrorKind ClassifyError(std::uint32_t nativeError);

/// The system's text for an error, as the system gives it. Nothing when it has none.
std::optional<std::string> SystemErrorText(std::uint32_t nativeError);

}  // namespace Quorvale::Platform
