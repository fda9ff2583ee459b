/*
 * Wraps an unnamed Windows semaphore that starts at zero, so a wait blocks until some thread has
 * released it. Both waits go through WaitFor, which translates the system's result.
 */
#include "platform/Semaphore.h"

#include <windows.h>

#include "platform/windows/WaitTime.h"

namespace Quorvale::Platform {
namespace {

constexpr LONG kMaximumCount = 0x7FFFFFFF;

Semaphore::WaitResult WaitFor(HANDLE handle, DWORD milliseconds) {
  switch (WaitForSingleObject(handle, milliseconds)) {
    case WAIT_OBJECT_0:
      return Semaphore::WaitResult::Acquired;
    case WAIT_TIMEOUT:
      return Semaphore::WaitResult::TimedOut;
    // A null handle, left by a failed creation, makes the wait fail and ends up here.
    default:
      return Semaphore::WaitResult::Failed;
  }
}

}  // namespace

Semaphore::Semaphore() : handle(CreateSemaphoreW(nullptr, 0, kMaximumCount, nullptr)) {}

Semaphore::~Semaphore() {
  if (handle != nullptr) CloseHandle(handle);
}

Semaphore::WaitResult Semaphore::Wait() { return WaitFor(handle, INFINITE); }

Semaphore::WaitResult Semaphore::Wait(std::chrono::milliseconds timeout) {
  // A negative time-out becomes 0, which only polls.
  return WaitFor(handle, ToWaitTime(timeout));
}

void Semaphore::Release() { ReleaseSemaphore(handle, 1, nullptr); }

}  // namespace Quorvale::Platform
