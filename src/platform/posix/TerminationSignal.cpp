#include "platform/TerminationSignal.h"

#include <csignal>

namespace Quorvale::Platform {
namespace {

sigset_t TerminationSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

}  // namespace

void CatchTerminationSignals() {
  const sigset_t signals = TerminationSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // A reader that has gone away is an error of the write, not the end of the program.
  std::signal(SIGPIPE, SIG_IGN);
}

bool WaitForTerminationSignal(std::chrono::milliseconds timeout) {
  const sigset_t signals = TerminationSignals();
  const timespec wait{timeout.count() / 1000, timeout.count() % 1000 * 1'000'000};
  return sigtimedwait(&signals, nullptr, &wait) > 0;
}

}  // namespace Quorvale::Platform
