#pragma once

#include <atomic>
#include <mutex>
#include <shared_mutex>

namespace Quorvale::Corvane::CorvaneUtilities::TraceLogging {

class ProcessLogger;

/// The way to a process logger for those who may outlive it. It never keeps the process logger alive, so that one is
/// always destroyed by its owner. Any thread may call any operation.
class ProcessLoggerLink {
 public:
  explicit ProcessLoggerLink(ProcessLogger& target) : target(&target) {}

  /// Calls `action` with the process logger, unless that is gone.
  template <class Action>
  void Visit(Action action) {
    const std::shared_lock lock(mutex);
    if (target != nullptr) action(*target);
  }

  /// Waits for the visits that are running. There are none afterwards.
  void Sever() {
    const std::lock_guard lock(mutex);
    target = nullptr;
  }

  /// Set as the process logger begins to end. Nothing is recorded from then on.
  std::atomic<bool> stopping = false;

 private:
  std::shared_mutex mutex;  // Guards target. Taken before the process logger's own lock.
  ProcessLogger* target;
};

}  // namespace Quorvale::Corvane::CorvaneUtilities::TraceLogging
