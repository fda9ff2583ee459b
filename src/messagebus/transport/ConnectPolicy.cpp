#include "messagebus/transport/ConnectPolicy.h"

#include <amqp.h>

#include <algorithm>

namespace Quorvale::Corvane::MessageBus {
namespace {

constexpr std::chrono::milliseconds kLongestAttempt(10000);
constexpr std::chrono::milliseconds kPauseAfterSocketError(5000);
constexpr std::chrono::milliseconds kPauseAfterFailedLookup(500);

}  // namespace

// An attempt of less than a millisecond would time out at once, and a time-out is retried at once: such attempts would
// follow each other without a pause until the deadline.
std::optional<std::chrono::milliseconds> AttemptTimeout(std::chrono::milliseconds connectTimeout,
                                                        std::chrono::steady_clock::duration untilCap) {
  const auto left = std::chrono::floor<std::chrono::milliseconds>(untilCap);
  if (left < std::chrono::milliseconds(1)) return std::nullopt;
  return std::min({connectTimeout, kLongestAttempt, left});
}

std::optional<std::chrono::milliseconds> RetryPause(std::int32_t status) {
  switch (status) {
    case AMQP_STATUS_SOCKET_ERROR:
      return kPauseAfterSocketError;
    case AMQP_STATUS_HOSTNAME_RESOLUTION_FAILED:
      return kPauseAfterFailedLookup;
    case AMQP_STATUS_CONNECTION_CLOSED:
    case AMQP_STATUS_TIMEOUT:
    case AMQP_STATUS_HEARTBEAT_TIMEOUT:
    case AMQP_STATUS_SOCKET_CLOSED:
      return std::chrono::milliseconds::zero();
    default:
      return std::nullopt;
  }
}

bool IsBrokenLink(std::int32_t status) {
  return RetryPause(status) || status == AMQP_STATUS_SSL_ERROR || status == AMQP_STATUS_SSL_CONNECTION_FAILED;
}

bool VerifiesHostName(std::string_view host) {
  return host.find(':') == std::string_view::npos && host.find_first_not_of("0123456789.") != std::string_view::npos;
}

}  // namespace Quorvale::Corvane::MessageBus
