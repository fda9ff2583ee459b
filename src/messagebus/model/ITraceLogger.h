#pragma once

#include <string>
#include <utility>

#include "foundation/errors/ErrorCode.h"
#include "messagebus/model/TracePoint.h"

namespace Quorvale::Corvane::MessageBus::Interfaces {

/// Where the bus and its users log. Any thread may call any operation, and the Log operations never throw.
class ITraceLogger {
 public:
  virtual const std::string& GetName() const = 0;
  /// The trace point of that name below this logger, in its present state.
  virtual TracePoint RegisterTracePoint(const std::string& name) = 0;
  /// Records nothing unless the trace point is enabled.
  virtual void LogTracePoint(const TracePoint& tracePoint, const std::string& text) = 0;
  virtual void LogInfo(const std::string& text) = 0;
  /// Records nothing for null.
  virtual void LogMessageError(const MessageError* error) = 0;
  virtual void LogError(const std::string& text) = 0;
  virtual void LogErrorUnless(bool condition, const std::string& text) = 0;
  virtual ~ITraceLogger() = default;

 protected:
  explicit ITraceLogger(std::string fullName) : fullName(std::move(fullName)) {}

  const std::string fullName;
};

}  // namespace Quorvale::Corvane::MessageBus::Interfaces
