/*
 * Lends out entry buffers and takes them back emptied. Clearing keeps their capacity, so a reused
 * buffer seldom has to grow. Once kMostBuffers are kept, a further one is destroyed.
 */
#include "tracelogging/BufferPool.h"

namespace Quorvale::Corvane::CorvaneUtilities::TraceLogging {

EntryBuffer BufferPool::Get() {
  const std::lock_guard lock(mutex);
  if (buffers.empty()) return {};
  EntryBuffer buffer = std::move(buffers.front());
  buffers.pop_front();
  return buffer;
}

void BufferPool::Return(EntryBuffer buffer) {
  buffer.clear();
  const std::lock_guard lock(mutex);
  if (buffers.size() < kMostBuffers) buffers.push_back(std::move(buffer));
}

}  // namespace Quorvale::Corvane::CorvaneUtilities::TraceLogging
