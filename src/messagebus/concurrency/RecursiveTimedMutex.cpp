#include "messagebus/concurrency/RecursiveTimedMutex.h"

namespace Quorvale::Corvane::MessageBus {

bool RecursiveTimedMutex::TakeIfFree(std::thread::id taker) {
  if (depth > 0 && holder != taker) return false;
  holder = taker;
  ++depth;
  return true;
}

void RecursiveTimedMutex::lock() {
  const std::thread::id taker = std::this_thread::get_id();
  std::unique_lock lock(mutex);
  if (TakeIfFree(taker)) return;
  ++waiting;
  released.wait(lock, [&] { return TakeIfFree(taker); });
  --waiting;
}

bool RecursiveTimedMutex::try_lock() {
  const std::lock_guard lock(mutex);
  return TakeIfFree(std::this_thread::get_id());
}

// A waiter whose time runs out as it is woken still takes the mutex if it is free, so that no wake-up is lost to the
// other waiters.
bool RecursiveTimedMutex::try_lock_until(std::chrono::steady_clock::time_point deadline) {
  const std::thread::id taker = std::this_thread::get_id();
  std::unique_lock lock(mutex);
  if (TakeIfFree(taker)) return true;
  ++waiting;
  const bool taken = released.wait_until(lock, deadline, [&] { return TakeIfFree(taker); });
  --waiting;
  return taken;
}

void RecursiveTimedMutex::unlock() {
  {
    const std::lock_guard lock(mutex);
    if (--depth > 0 || waiting == 0) return;
  }
  released.notify_one();
}

}  // namespace Quorvale::Corvane::MessageBus
