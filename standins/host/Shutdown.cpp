#include "host/Shutdown.h"

#include <cstdlib>
#include <iostream>
#include <utility>

#include "platform/TerminationSignal.h"

namespace Quorvale::StandIns {
namespace {

constexpr std::chrono::milliseconds kSignalPollInterval{100};

}  // namespace

Shutdown::Shutdown(std::function<void()> cleanUp) : cleanUp(std::move(cleanUp)), watcher([this] { Watch(); }) {}

Shutdown::~Shutdown() { Enter(Phase::Finished); }

void Shutdown::Wait(const std::function<void()>& announce) {
  Enter(Phase::Serving);
  announce();
  std::unique_lock lock(mutex);
  phaseChanged.wait(lock, [this] { return phase == Phase::Stopping; });
}

void Shutdown::Watch() {
  while (!Platform::WaitForTerminationSignal(kSignalPollInterval)) {
    if (HasFinished()) return;
  }

  std::unique_lock lock(mutex);
  if (phase == Phase::Serving) {
    phase = Phase::Stopping;
    phaseChanged.notify_all();
    phaseChanged.wait_for(lock, kGracePeriod, [this] { return phase == Phase::Finished; });
  }
  if (phase == Phase::Finished) return;

  std::cerr << "lumo-host: the plug-in is still busy; exiting without finalising it\n";
  cleanUp();
  std::_Exit(EXIT_SUCCESS);
}

void Shutdown::Enter(Phase next) {
  const std::lock_guard lock(mutex);
  phase = next;
  phaseChanged.notify_all();
}

bool Shutdown::HasFinished() {
  const std::lock_guard lock(mutex);
  return phase == Phase::Finished;
}

}  // namespace Quorvale::StandIns
