#pragma once

#include <stdexcept>
#include <string>

namespace Quorvale::StandIns {

/// The statuses that the host itself chooses or treats specially.
namespace HttpStatus {
constexpr int kOk = 200;
constexpr int kNoContent = 204;
constexpr int kNotModified = 304;
constexpr int kBadRequest = 400;
constexpr int kNotFound = 404;
constexpr int kContentTooLarge = 413;
constexpr int kInternalError = 500;
constexpr int kBadGateway = 502;
constexpr int kHighest = 599;
}  // namespace HttpStatus

/// Refuses a request before it reaches the plug-in. The text becomes the body of the answer.
class HttpError : public std::runtime_error {
 public:
  HttpError(int status, const std::string& text) : std::runtime_error(text), status(status) {}

  int Status() const { return status; }

 private:
  int status;
};

}  // namespace Quorvale::StandIns
