#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "messagebus/concurrency/CountingSemaphore.h"
#include "messagebus/concurrency/ThreadSafeMap.h"
#include "messagebus/model/Callbacks.h"
#include "messagebus/model/ITraceLogger.h"
#include "tracelogging/BufferPool.h"
#include "tracelogging/ProcessLoggerLink.h"

namespace boost {
class thread;
}  // namespace boost

namespace Quorvale::Corvane::CorvaneUtilities::TraceLogging {

/// Collects the log entries of a process, and has a worker thread publish them in order and in batches. It also keeps
/// the trace points, whose states come from the trace-logger service. Any thread may call any operation, and logging
/// never waits for the bus. While the bus is down the oldest batches give way to new ones.
class ProcessLogger {
 public:
  static constexpr std::size_t kEntriesPerBuffer = 500;
  static constexpr std::size_t kMostPendingBuffers = 100;

  /// `name` is how snapshots name this process. The publisher must stay usable until the destructor has returned.
  /// Throws when the service cannot be asked for its settings.
  ProcessLogger(std::string name, std::shared_ptr<Bus::Interfaces::IPublishCallback> publisher,
                const std::shared_ptr<Bus::Interfaces::IRegisterBroadcastCallback>& registrar);
  /// Tries once more to publish what is left.
  ~ProcessLogger();

  /// The logger may outlive this object, and then does nothing. It is named "parent.name" when it has a parent.
  std::shared_ptr<Bus::Interfaces::ITraceLogger> CreateTraceLogger(
      const std::string& loggerName, const std::shared_ptr<Bus::Interfaces::ITraceLogger>& parent = nullptr);

  /// Announces the trace point to the service, and throws when that cannot be published.
  Bus::TracePoint RegisterTracePoint(const std::string& fullName);
  void ApplySettings(const Messages::TracePointSettings& settings);

  void AddEntry(const std::string& moduleName, Messages::TraceLogEntryType type, const std::string& text);
  void AddTracePointEntry(const std::string& moduleName, const Bus::TracePoint& tracePoint,
                          Messages::TraceLogEntryType type, const std::string& text);

 private:
  void Append(Messages::TraceLogEntry entry);
  void SwapBuffers(bool force);
  void DropOldestBatches();
  void Run() noexcept;
  void RunCycle(bool isFinal) noexcept;
  void PublishPending();
  void Stop() noexcept;

  const std::string name;
  const std::shared_ptr<Bus::Interfaces::IPublishCallback> publisher;
  const std::shared_ptr<ProcessLoggerLink> link = std::make_shared<ProcessLoggerLink>(*this);
  Bus::ThreadSafeMap<std::string, Bus::TracePoint> tracePoints;
  BufferPool bufferPool;

  std::mutex mutex;  // Guards the two below. Not held while a batch is published.
  EntryBuffer currentBuffer;
  std::deque<EntryBuffer> pendingBuffers;  // Oldest first.

  Bus::CountingSemaphore wakeUp;
  std::unique_ptr<boost::thread> worker;
};

}  // namespace Quorvale::Corvane::CorvaneUtilities::TraceLogging
