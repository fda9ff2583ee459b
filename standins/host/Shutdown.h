#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace Quorvale::StandIns {

/// Makes sure that Ctrl-C or SIGTERM ends the program, although a call into the plug-in cannot be interrupted and may
/// take an hour. A signal that comes before Wait ends the process at once. A later one ends Wait, and the program then
/// has kGracePeriod to clean up and destroy this object before the process is ended. The exit status is 0 either way.
class Shutdown {
 public:
  static constexpr std::chrono::seconds kGracePeriod{12};  // Outlasts a request's usual time-out.

  /// No destructor runs when the process is ended from here. `cleanUp` runs in their place, on another thread.
  explicit Shutdown(std::function<void()> cleanUp);
  ~Shutdown();

  /// Calls `announce` and blocks until a signal comes. Whoever has seen the announcement is sure of an orderly end.
  void Wait(const std::function<void()>& announce);

 private:
  enum class Phase { Starting, Serving, Stopping, Finished };

  void Watch();
  void Enter(Phase next);
  bool HasFinished();

  const std::function<void()> cleanUp;
  std::mutex mutex;  // Guards phase.
  std::condition_variable phaseChanged;
  Phase phase = Phase::Starting;
  std::jthread watcher;
};

}  // namespace Quorvale::StandIns
