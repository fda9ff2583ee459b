/*
 * Collects entries from any thread in a current buffer, which moves to a pending queue that one
 * worker thread publishes, oldest first. The buffers circulate from the pool through the current
 * buffer, the queue and a message back to the pool. Snapshots from the service arrive through the
 * link and set the trace points. At the end the worker makes its final cycle and is joined before
 * the link is severed.
 */
#include "tracelogging/ProcessLogger.h"

#include <boost/thread/thread_only.hpp>

#include <algorithm>

#include "messagebus/transport/AmqpException.h"
#include "tracelogging/TraceLogger.h"

namespace Quorvale::Corvane::CorvaneUtilities::TraceLogging {
namespace {

constexpr std::chrono::milliseconds kCycleInterval(100);
constexpr std::size_t kWorkerStackSize = std::size_t{1} << 20;

// Holds the link and not the process logger, so a broadcast that comes after the logger has gone
// does nothing.
class UpdateTracePointsCallback final : public Bus::Interfaces::IBroadcastCallback {
 public:
  explicit UpdateTracePointsCallback(std::shared_ptr<ProcessLoggerLink> link) : link(std::move(link)) {}

  void OnBroadcast(std::shared_ptr<Bus::GenericMessage> message) override {
    link->Visit([&message](ProcessLogger& processLogger) {
      const Messages::TraceLoggerSnapshotBroadcast snapshot(message->header, message->body);
      processLogger.ApplySettings(snapshot.settings.value);
    });
  }

 private:
  const std::shared_ptr<ProcessLoggerLink> link;
};

}  // namespace

ProcessLogger::ProcessLogger(std::string name, std::shared_ptr<Bus::Interfaces::IPublishCallback> publisher,
                             const std::shared_ptr<Bus::Interfaces::IRegisterBroadcastCallback>& registrar)
    : name(std::move(name)), publisher(std::move(publisher)) {
  try {
    registrar->Register(std::string(Messages::TraceLoggerSnapshotBroadcast::kName),
                        std::make_shared<UpdateTracePointsCallback>(link));
    boost::thread::attributes attributes;
    attributes.set_stack_size(kWorkerStackSize);
    worker = std::make_unique<boost::thread>(attributes, [this] { Run(); });

    // Asked for only once the callback is registered, or the answer could be missed.
    Messages::TraceLoggerBroadcastTracePointsRoutedMessage askForSnapshot;
    this->publisher->Publish(askForSnapshot, /*mandatory=*/false);
  } catch (...) {
    // No destructor runs for an object whose constructor throws, so the worker must be joined and
    // the link severed here.
    Stop();
    throw;
  }
}

ProcessLogger::~ProcessLogger() { Stop(); }

void ProcessLogger::Stop() noexcept {
  // Set before the release, so that the woken worker sees it and goes on to its final cycle.
  link->stopping = true;
  wakeUp.Release();
  try {
    // Joining is an interruption point. An interruption of the calling thread would otherwise
    // leave the worker running on a destroyed object.
    const boost::this_thread::disable_interruption hostMayUseBoostThreads;
    if (worker) worker->join();
  } catch (...) {
    // Only a thread that joins itself or is interrupted gets here, and this is neither.
  }
  // Waits for visits that are still using this object, before its members are destroyed.
  link->Sever();
}

std::shared_ptr<Bus::Interfaces::ITraceLogger> ProcessLogger::CreateTraceLogger(
    const std::string& loggerName, const std::shared_ptr<Bus::Interfaces::ITraceLogger>& parent) {
  return std::make_shared<TraceLogger>(parent ? parent->GetName() + '.' + loggerName : loggerName, link);
}

Bus::TracePoint ProcessLogger::RegisterTracePoint(const std::string& fullName) {
  // An earlier snapshot may already have set this name. That state is kept and returned.
  tracePoints.AddIfAbsent(fullName, Bus::TracePoint(fullName));
  Bus::TracePoint tracePoint = tracePoints.Get(fullName);
  Messages::TraceLoggerRegisterTracePointRoutedMessage registration(fullName);
  publisher->Publish(registration, /*mandatory=*/false);
  return tracePoint;
}

// Names that are not registered yet are kept too, so that their registration finds the service's choice.
void ProcessLogger::ApplySettings(const Messages::TracePointSettings& settings) {
  for (const Messages::TracePointSetting& setting : settings) {
    // Being listed reverses the state: enabled and listed gives off, disabled and listed gives on.
    const bool excepted = std::ranges::count(setting.exceptions.value, OptionalString(name)) > 0;
    tracePoints.Set(setting.name.value, Bus::TracePoint(setting.name.value, setting.enabled != excepted));
  }
}

void ProcessLogger::AddEntry(const std::string& moduleName, Messages::TraceLogEntryType type, const std::string& text) {
  // The empty second field is the time, which Append fills in. The last one marks the entry as
  // valid, as it would otherwise be written as null.
  Append({moduleName, {}, {}, text, type, true});
}

void ProcessLogger::AddTracePointEntry(const std::string& moduleName, const Bus::TracePoint& tracePoint,
                                       Messages::TraceLogEntryType type, const std::string& text) {
  Append({moduleName, {}, tracePoint.name, text, type, true});
}

void ProcessLogger::Append(Messages::TraceLogEntry entry) {
  const std::lock_guard lock(mutex);
  // Entry 501 first moves the full buffer of 500 to the queue and then starts the next one.
  if (currentBuffer.size() >= kEntriesPerBuffer) {
    SwapBuffers(/*force=*/true);
    wakeUp.Release();
  }
  entry.timestamp = UtcNow();  // Under the lock, so that the entries' order is that of their times.
  currentBuffer.push_back(std::move(entry));
}

// The caller of this and the next holds the mutex.
void ProcessLogger::SwapBuffers(bool force) {
  if (!force && currentBuffer.empty()) return;
  pendingBuffers.push_back(std::exchange(currentBuffer, bufferPool.Get()));
  DropOldestBatches();
}

void ProcessLogger::DropOldestBatches() {
  while (pendingBuffers.size() > kMostPendingBuffers) pendingBuffers.pop_front();
}

void ProcessLogger::Run() noexcept {
  while (!link->stopping) RunCycle(/*isFinal=*/false);
  // Picks up what was added after the last regular cycle.
  RunCycle(/*isFinal=*/true);
}

void ProcessLogger::RunCycle(bool isFinal) noexcept {
  try {
    // Returns early when a buffer is full or the logger is stopping. The final cycle does not
    // wait.
    if (!isFinal) wakeUp.TryAcquire(kCycleInterval);
    {
      const std::lock_guard lock(mutex);
      // A partly filled buffer goes out only when nothing else is pending. During a backlog it
      // goes on filling, so that the limited queue holds full batches and not many small ones.
      if (isFinal || pendingBuffers.empty()) SwapBuffers(/*force=*/isFinal);
    }
    PublishPending();
  } catch (...) {
    // Not the bus's fault, so trying the batch again would block all behind it. It is lost, and the worker goes on.
  }
}

void ProcessLogger::PublishPending() {
  std::unique_lock lock(mutex);
  while (!pendingBuffers.empty()) {
    Messages::TraceLoggerStoreEntriesRoutedMessage batch(std::move(pendingBuffers.front()));
    pendingBuffers.pop_front();
    // Released while publishing, so that logging threads can go on adding entries.
    lock.unlock();
    try {
      publisher->Publish(batch, /*mandatory=*/false);
    } catch (const Bus::AmqpException&) {
      lock.lock();
      // Back to the front to keep the order. If the queue filled up to 100 in the meantime, this
      // makes 101, and the same batch is dropped again as the oldest. The rest waits for the next
      // cycle.
      pendingBuffers.push_front(std::move(batch.entries.value));
      DropOldestBatches();
      return;
    }
    bufferPool.Return(std::move(batch.entries.value));
    lock.lock();
  }
}

}  // namespace Quorvale::Corvane::CorvaneUtilities::TraceLogging
