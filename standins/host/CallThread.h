#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace Quorvale::StandIns {

/// Makes one thread's calls on a stack of the usual size. CivetWeb's threads have only 100 KiB, fixed when it is built,
/// which a plug-in would overrun on a deeply nested document.
class CallThread {
 public:
  /// The calling thread's own, which starts on first use and ends with that thread.
  static CallThread& OfThisThread();

  ~CallThread();

  /// Returns when `call` has returned. It must not throw.
  void Run(const std::function<void()>& call);

 private:
  CallThread();
  void Serve();

  std::mutex mutex;  // Guards pending and stopping. Not held during a call.
  std::condition_variable changed;
  const std::function<void()>* pending = nullptr;
  bool stopping = false;
  std::jthread thread;
};

}  // namespace Quorvale::StandIns
