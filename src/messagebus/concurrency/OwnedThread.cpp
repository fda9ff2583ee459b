#include "messagebus/concurrency/OwnedThread.h"

#include <condition_variable>
#include <mutex>
#include <system_error>

namespace Quorvale::Corvane::MessageBus {

void JoinAndDeleteThread::operator()(std::thread* thread) const noexcept {
  if (thread == nullptr) return;
  try {
    if (thread->joinable()) thread->join();
  } catch (const std::system_error&) {
    thread->detach();  // Deleting a joinable thread would end the process.
  }
  delete thread;
}

bool SleepUnlessStopped(std::chrono::milliseconds duration, const std::stop_token& stop) {
  std::mutex mutex;
  std::condition_variable stopped;
  const std::stop_callback wake(stop, [&] {
    const std::lock_guard lock(mutex);
    stopped.notify_one();
  });
  std::unique_lock lock(mutex);
  return !stopped.wait_for(lock, duration, [&stop] { return stop.stop_requested(); });
}

}  // namespace Quorvale::Corvane::MessageBus
