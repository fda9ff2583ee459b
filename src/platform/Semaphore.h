#pragma once

#include <chrono>

namespace Quorvale::Platform {

/// The operating system's counting semaphore, starting at 0. Any thread may call any operation.
class Semaphore {
 public:
  enum class WaitResult { Acquired, TimedOut, Failed };

  /// When IsValid is false afterwards, LastError says why.
  Semaphore();
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;
  ~Semaphore();

  bool IsValid() const { return handle != nullptr; }

  WaitResult Wait();
  /// Timed on the steady clock. A time-out of 0 only looks.
  WaitResult Wait(std::chrono::milliseconds timeout);

  /// A release beyond the count of 2^31 - 1 is ignored.
  void Release();

 private:
  void* handle = nullptr;
};

}  // namespace Quorvale::Platform
