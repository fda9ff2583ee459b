#pragma once

#include <cstdint>
#include <string>

#include "foundation/errors/CorvaneException.h"

namespace Quorvale::Corvane::MessageBus {

/// A failure of the transport.
class AmqpException : public CorvaneException {
 public:
  AmqpException(const std::string& text, std::int32_t code, std::int32_t amqpStatus)
      : CorvaneException(text, code), amqpStatus(amqpStatus) {}

  /// The AMQP client library's status, or 0 when the failure was not the library's.
  std::int32_t GetAmqpStatus() const { return amqpStatus; }

 private:
  std::int32_t amqpStatus;
};

}  // namespace Quorvale::Corvane::MessageBus
