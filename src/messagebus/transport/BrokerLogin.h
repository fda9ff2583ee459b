#pragma once

#include <amqp.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stop_token>

#include "messagebus/transport/AmqpConnectionSettings.h"

namespace Quorvale::Corvane::MessageBus {

struct AmqpStateDeleter {
  void operator()(amqp_connection_state_t state) const { amqp_destroy_connection(state); }
};

/// The client library's connection. Destroying it closes its socket without a handshake.
using AmqpState = std::unique_ptr<amqp_connection_state_t_, AmqpStateDeleter>;

/// Opens a socket to the broker, trying again as the policy allows until the deadline, and logs in. An attempt also
/// ends by `attemptCap`, read as it begins, when that is sooner. A stop ends it between attempts, in a pause or in the
/// login. Throws AmqpException, or CorvaneException for an unreadable CA file.
AmqpState LogInToBroker(const AmqpConnectionSettings& settings, std::chrono::steady_clock::time_point deadline,
                        const std::atomic<std::chrono::steady_clock::time_point>& attemptCap,
                        const std::stop_token& stop);

}  // namespace Quorvale::Corvane::MessageBus
