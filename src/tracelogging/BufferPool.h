#pragma once

#include <deque>
#include <mutex>

#include "tracelogging/TraceLoggerMessages.h"

namespace Quorvale::Corvane::CorvaneUtilities::TraceLogging {

namespace Messages = CorvaneMessageLibrary::TraceLoggerMessages;

using EntryBuffer = Messages::TraceLogEntries;

/// Keeps a limited number of empty entry buffers for reuse. Any thread may call any operation.
class BufferPool {
 public:
  /// An empty buffer, which is a new one when the pool has none.
  EntryBuffer Get();
  void Return(EntryBuffer buffer);

 private:
  static constexpr std::size_t kInitialBuffers = 10;
  static constexpr std::size_t kMostBuffers = 50;

  std::mutex mutex;  // Guards buffers. A leaf lock.
  std::deque<EntryBuffer> buffers{kInitialBuffers};
};

}  // namespace Quorvale::Corvane::CorvaneUtilities::TraceLogging
