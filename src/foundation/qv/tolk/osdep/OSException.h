#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/qv/tolk/Exception.h"
#include "foundation/qv/tolk/TaskMemString.h"

namespace qv::tolk::osdep {

/// A failure of the operating system, with its native error number.
class OSException : public exception::Exception {
 public:
  OSException() = default;

  const char* what() const noexcept override { return message.Data(); }
  std::uint32_t code() const noexcept override { return 42; }
  virtual std::uint32_t nativeError() const noexcept { return error; }

 protected:
  OSException(const char* file, std::uint32_t line, std::uint32_t error) : Exception(file, line), error(error) {}

  TaskMemString<char> message{"Unknown error"};
  std::uint32_t error = 0;
};

/// The calling thread's last error, with the system's text for it. Build it directly after the call that failed.
class WinError : public OSException {
 public:
  WinError(const char* file, std::uint32_t line);

  std::uint32_t code() const noexcept override;
};

/// Windows ends its texts with a full stop and a line break. This cuts from the byte before the first carriage return.
std::string_view TrimSystemText(std::string_view text);

}  // namespace qv::tolk::osdep
