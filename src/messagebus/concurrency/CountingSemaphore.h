#pragma once

#include <chrono>

#include "platform/Semaphore.h"

namespace Quorvale::Corvane::MessageBus {

/// A semaphore that starts at 0. Any thread may call any operation. Throws CorvaneException when the operating system
/// fails it.
class CountingSemaphore {
 public:
  CountingSemaphore();

  void Acquire();
  /// False when the time passed without a count. A time-out of 0 only looks.
  bool TryAcquire(std::chrono::milliseconds timeout);
  void Release() { semaphore.Release(); }

 private:
  Platform::Semaphore semaphore;
};

}  // namespace Quorvale::Corvane::MessageBus
