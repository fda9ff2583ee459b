/*
 * Passes each log call as a small action through the link to the process logger, which stores the
 * entry under this logger's full name. Once that logger has gone, the actions are not run. Logging
 * goes through Record, whereas registering a trace point visits the link directly.
 */
#include "tracelogging/TraceLogger.h"

#include "tracelogging/ProcessLogger.h"

namespace Quorvale::Corvane::CorvaneUtilities::TraceLogging {

using Messages::TraceLogEntryType;

template <class Action>
void TraceLogger::Record(Action action) noexcept {
  try {
    // The flag turns entries away without taking the link's lock. Visit still checks under the
    // lock whether the target exists.
    if (!processLogger->stopping) processLogger->Visit(action);
  } catch (...) {
    // An entry that there is no memory for is lost. The caller has better things to do than to hear of it.
  }
}

Bus::TracePoint TraceLogger::RegisterTracePoint(const std::string& name) {
  // This is the answer when the process logger has gone. Otherwise the visit replaces it with the
  // registered one. Logger "A.B" and name "C" give "A.B.C".
  Bus::TracePoint tracePoint(fullName + '.' + name);
  processLogger->Visit([&](ProcessLogger& sink) { tracePoint = sink.RegisterTracePoint(tracePoint.name); });
  return tracePoint;
}

void TraceLogger::LogTracePoint(const Bus::TracePoint& tracePoint, const std::string& text) {
  if (!tracePoint.enabled) return;
  Record([&](ProcessLogger& sink) { sink.AddTracePointEntry(fullName, tracePoint, TraceLogEntryType::LOG, text); });
}

void TraceLogger::LogInfo(const std::string& text) {
  Record([&](ProcessLogger& sink) { sink.AddEntry(fullName, TraceLogEntryType::INFO, text); });
}

void TraceLogger::LogMessageError(const MessageError* error) {
  if (error == nullptr) return;
  // The text is made inside the action, so an exception from ToString is swallowed too.
  Record([&](ProcessLogger& sink) { sink.AddEntry(fullName, TraceLogEntryType::ERROR, error->ToString()); });
}

void TraceLogger::LogError(const std::string& text) {
  Record([&](ProcessLogger& sink) { sink.AddEntry(fullName, TraceLogEntryType::ERROR, text); });
}

void TraceLogger::LogErrorUnless(bool condition, const std::string& text) {
  if (!condition) LogError(text);
}

}  // namespace Quorvale::Corvane::CorvaneUtilities::TraceLogging
