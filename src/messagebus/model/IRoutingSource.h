#pragma once

#include <string>

namespace Quorvale::Corvane::MessageBus::Interfaces {

/// The two facts about a message by which an answer to it is routed.
class IRoutingSource {
 public:
  virtual const std::string& GetCorrelationId() const = 0;
  /// The queue on which the sender receives answers.
  virtual const std::string& GetReplyTo() const = 0;
  virtual ~IRoutingSource() = default;
};

}  // namespace Quorvale::Corvane::MessageBus::Interfaces
