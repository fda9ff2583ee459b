#pragma once

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

#include "foundation/errors/CorvaneException.h"
#include "messagebus/concurrency/CountingSemaphore.h"

namespace Quorvale::Corvane::MessageBus {

/// An unbounded first-in first-out queue whose reader waits with a time-out and can be woken with an error.
/// Any thread may call any operation, and the queue must outlive the call.
template <class Item>
class SharedQueue {
 public:
  /// Never blocks, and always succeeds.
  bool TryPush(Item item) {
    {
      const std::lock_guard lock(mutex);
      items.push_back(std::move(item));
    }
    available.Release();
    return true;
  }

  /// False when the time passed without an item. Throws CorvaneException with the error text when woken without one.
  bool Pop(std::chrono::milliseconds timeout, Item& item) {
    if (!available.TryAcquire(timeout)) return false;
    const std::lock_guard lock(mutex);
    if (items.empty()) throw CorvaneException(errorText, Failure::kQueueError);
    item = std::move(items.front());
    items.pop_front();
    return true;
  }

  /// Fails exactly one Pop, once the queued items have been taken.
  void SetError(std::string text) {
    {
      const std::lock_guard lock(mutex);
      errorText = std::move(text);
    }
    available.Release();
  }

  std::size_t Size() const {
    const std::lock_guard lock(mutex);
    return items.size();
  }

 private:
  mutable std::mutex mutex;     // Guards items and errorText. A leaf lock.
  CountingSemaphore available;  // One count for each item and each error.
  std::deque<Item> items;
  std::string errorText;
};

}  // namespace Quorvale::Corvane::MessageBus
