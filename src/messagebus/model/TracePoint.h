#pragma once

#include <string>
#include <utility>

namespace Quorvale::Corvane::MessageBus {

/// A named switch for trace texts. It is a value: a copy keeps the state that it had when it was handed out.
struct TracePoint {
  TracePoint() = default;
  explicit TracePoint(std::string name, bool enabled = false) : enabled(enabled), name(std::move(name)) {}

  bool enabled = false;
  std::string name;
};

/// The trace point for the summaries of messages sent and received.
inline constexpr const char* kRawMessagesTracePoint = "RawMessages";

}  // namespace Quorvale::Corvane::MessageBus
