#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

/// The decisions of connecting, apart from its input and output. A status is one of the AMQP client library's.
namespace Quorvale::Corvane::MessageBus {

/// The longest that one attempt to open the socket may take, when `untilCap` is left before the time by which every
/// attempt must have ended. Nothing when too little is left to begin one.
std::optional<std::chrono::milliseconds> AttemptTimeout(std::chrono::milliseconds connectTimeout,
                                                        std::chrono::steady_clock::duration untilCap);

/// How long to pause before opening the socket again, or nothing when the status is final.
std::optional<std::chrono::milliseconds> RetryPause(std::int32_t status);

/// True when an established link broke, as opposed to the broker refusing something.
bool IsBrokenLink(std::int32_t status);

/// False for an IP literal, which existing broker certificates do not name. Their chain is verified all the same.
bool VerifiesHostName(std::string_view host);

}  // namespace Quorvale::Corvane::MessageBus
