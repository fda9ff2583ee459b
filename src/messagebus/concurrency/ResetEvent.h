#pragma once

#include <string>

namespace Quorvale::Corvane::MessageBus {

/// The notice that a mandatory message reached nobody, for the requester that waits for its reply.
struct ResetEvent {
  std::string correlationId;
  /// What the requester fails with.
  std::string text;
};

}  // namespace Quorvale::Corvane::MessageBus
