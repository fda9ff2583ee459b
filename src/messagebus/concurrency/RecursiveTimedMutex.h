#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace Quorvale::Corvane::MessageBus {

/// A recursive mutex whose wait can end at a time on the steady clock. The standard library's timed mutexes wait for
/// that clock through a call that the thread sanitizer does not follow, so this one is made of a plain mutex and a
/// condition variable, which it does follow. Its members have the standard names, so that the standard locks and
/// std::condition_variable_any take it. Any thread may call any operation, and unlock only its holder.
class RecursiveTimedMutex {
 public:
  void lock();
  bool try_lock();
  /// False when `deadline` passes while another thread holds it. It takes a free mutex whatever the time.
  bool try_lock_until(std::chrono::steady_clock::time_point deadline);
  void unlock();

 private:
  /// Under mutex.
  bool TakeIfFree(std::thread::id taker);

  std::mutex mutex;  // Guards holder, depth and waiting. A leaf lock: nothing is called while it is held.
  std::condition_variable released;
  std::thread::id holder;
  std::uint32_t depth = 0;    // How often the holder has taken it and not yet given it back.
  std::uint32_t waiting = 0;  // Threads inside a wait on `released`, so that a release wakes nobody in vain.
};

}  // namespace Quorvale::Corvane::MessageBus
