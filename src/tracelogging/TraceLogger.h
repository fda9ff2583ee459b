/*
 * Declares the logger that modules write to, which pairs a full name with a link to the process
 * logger. Copies of the shared pointer keep the link alive but not its target, so loggers can be
 * held for any length of time.
 */
#pragma once

#include <memory>
#include <string>

#include "messagebus/model/ITraceLogger.h"
#include "tracelogging/ProcessLoggerLink.h"

namespace Quorvale::Corvane::CorvaneUtilities::TraceLogging {

/// A named logger whose entries go to a process logger, for as long as that lives. ProcessLogger makes them.
class TraceLogger final : public MessageBus::Interfaces::ITraceLogger {
 public:
  // The name must be complete, with the parent's part already in front.
  TraceLogger(std::string fullName, std::shared_ptr<ProcessLoggerLink> processLogger)
      : ITraceLogger(std::move(fullName)), processLogger(std::move(processLogger)) {}

  const std::string& GetName() const override { return fullName; }
  // Lets exceptions through when the announcement cannot be published, unlike the log calls.
  MessageBus::TracePoint RegisterTracePoint(const std::string& name) override;
  void LogTracePoint(const MessageBus::TracePoint& tracePoint, const std::string& text) override;
  void LogInfo(const std::string& text) override;
  void LogMessageError(const MessageError* error) override;
  void LogError(const std::string& text) override;
  void LogErrorUnless(bool condition, const std::string& text) override;

 private:
  // Defined in the source file, so it can be used only there.
  template <class Action>
  void Record(Action action) noexcept;

  const std::shared_ptr<ProcessLoggerLink> processLogger;
};

}  // namespace Quorvale::Corvane::CorvaneUtilities::TraceLogging
