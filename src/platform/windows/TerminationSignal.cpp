/*
 * Turns console control events into releases of one shared semaphore, so an event that comes
 * before the wait is not lost.
 */
#include "platform/TerminationSignal.h"

#include <windows.h>

#include "platform/Semaphore.h"

namespace Quorvale::Platform {
namespace {

Semaphore& Signals() {
  static Semaphore signals;
  return signals;
}

BOOL WINAPI OnConsoleEvent(DWORD) {
  Signals().Release();
  // TRUE stops the default handler, which would end the process, from running.
  return TRUE;
}

}  // namespace

void CatchTerminationSignals() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

bool WaitForTerminationSignal(std::chrono::milliseconds timeout) {
  return Signals().Wait(timeout) == Semaphore::WaitResult::Acquired;
}

}  // namespace Quorvale::Platform
