/*
 * Wraps an unnamed POSIX semaphore that is private to the process. Both waits go through
 * WaitThroughSignals, which repeats an interrupted call and turns errno into a result. The waits
 * and Release hand the handle on unchecked, so IsValid must be true before they are used.
 */
#include "platform/Semaphore.h"

#include <semaphore.h>

#include <cerrno>
#include <ctime>
#include <memory>

namespace Quorvale::Platform {
namespace {

sem_t* Native(void* handle) { return static_cast<sem_t*>(handle); }

timespec DeadlineAfter(std::chrono::milliseconds timeout) {
  using namespace std::chrono;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The deadline is absolute, so repeating an interrupted wait does not lengthen it. At 10.9 s a
  // time-out of 250 ms gives 11 s and 150,000,000 ns, which keeps the nanoseconds below one second
  // as the system demands.
  const nanoseconds deadline = seconds(now.tv_sec) + nanoseconds(now.tv_nsec) + timeout;
  return {duration_cast<seconds>(deadline).count(), (deadline % seconds(1)).count()};
}

// The host's signals may interrupt a wait at any time.
template <class Call>
Semaphore::WaitResult WaitThroughSignals(Call call) {
  while (call() != 0) {
    // ETIMEDOUT comes from the timed wait, and EAGAIN from sem_trywait when the count is 0.
    if (errno == ETIMEDOUT || errno == EAGAIN) return Semaphore::WaitResult::TimedOut;
    if (errno != EINTR) return Semaphore::WaitResult::Failed;
  }
  return Semaphore::WaitResult::Acquired;
}

}  // namespace

Semaphore::Semaphore() {
  auto semaphore = std::make_unique<sem_t>();
  // The handle is set only on success. Otherwise the memory is freed and the handle stays null.
  if (sem_init(semaphore.get(), 0, 0) == 0) handle = semaphore.release();
}

Semaphore::~Semaphore() {
  if (handle == nullptr) return;
  // No thread may still be waiting at this point.
  sem_destroy(Native(handle));
  delete Native(handle);
}

Semaphore::WaitResult Semaphore::Wait() {
  return WaitThroughSignals([this] { return sem_wait(Native(handle)); });
}

Semaphore::WaitResult Semaphore::Wait(std::chrono::milliseconds timeout) {
  if (timeout.count() <= 0) return WaitThroughSignals([this] { return sem_trywait(Native(handle)); });
  const timespec deadline = DeadlineAfter(timeout);
  return WaitThroughSignals([&] { return sem_clockwait(Native(handle), CLOCK_MONOTONIC, &deadline); });
}

void Semaphore::Release() { sem_post(Native(handle)); }

}  // namespace Quorvale::Platform
