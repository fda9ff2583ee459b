#pragma once

#include <chrono>
#include <cstdint>

#include "messagebus/concurrency/SharedQueue.h"

namespace Quorvale::Corvane::MessageBus {

/// A first-in first-out queue for worker threads. Any thread may call any operation.
template <class Item>
class BlockingCollection {
 public:
  /// The size sets no bound: Add never blocks.
  explicit BlockingCollection([[maybe_unused]] std::int32_t size) {}

  void Add(const Item& item) { items.TryPush(item); }

  /// Waits for the oldest item for as long as it takes.
  Item Take() {
    Item item;
    while (!items.Pop(std::chrono::hours(1), item)) continue;
    return item;
  }

 private:
  SharedQueue<Item> items;
};

}  // namespace Quorvale::Corvane::MessageBus
