#pragma once

#include <cstdint>
#include <exception>

namespace qv::tolk::exception {

/// The root of the utilities' exceptions: a fixed text, a numeric code, and the place of the throw.
/// Throw one as `OutOfRange(__FILE__, __LINE__)`.
class Exception : public std::exception {
 public:
  Exception() = default;
  Exception(const char* file, std::uint32_t line) : line(line), file(file) {}

  const char* what() const noexcept override { return "unspecified exception"; }
  virtual std::uint32_t code() const noexcept { return 0xFFFFFFFF; }

  std::uint32_t line = 0;
  const char* file = nullptr;
};

class OutOfRange : public Exception {
 public:
  using Exception::Exception;

  const char* what() const noexcept override { return "Out of range"; }
  std::uint32_t code() const noexcept override { return 0x8ABC7007; }
};

class InvalidLocale : public Exception {
 public:
  using Exception::Exception;

  const char* what() const noexcept override { return "Invalid locale"; }
  std::uint32_t code() const noexcept override { return 0x8ABC7024; }
};

}  // namespace qv::tolk::exception
