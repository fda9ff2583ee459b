#pragma once

#include <cstdint>
#include <string>

namespace Quorvale::LUMO {

namespace HttpStatus {
inline constexpr std::int32_t kOk = 200;
inline constexpr std::int32_t kBadRequest = 400;
inline constexpr std::int32_t kRequestTimeout = 408;
inline constexpr std::int32_t kInternalError = 500;
inline constexpr std::int32_t kUnavailable = 503;
}  // namespace HttpStatus

/// How a step of a request ended. Its caller decides whether the client gets to see it.
struct HttpResult {
  bool IsOk() const { return status == HttpStatus::kOk; }

  std::int32_t status = HttpStatus::kInternalError;
  std::string body;
};

}  // namespace Quorvale::LUMO
