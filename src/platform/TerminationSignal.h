#pragma once

#include <chrono>

/// Lets a program's main thread wait for Ctrl-C or a request to terminate. For programs only: a plug-in leaves its
/// host's signals alone.
namespace Quorvale::Platform {

/// Call first in main, before any thread starts. From then on the two signals no longer end the process.
void CatchTerminationSignals();

/// True when a signal has come, false when the time passed without one. Each signal is reported once.
bool WaitForTerminationSignal(std::chrono::milliseconds timeout);

}  // namespace Quorvale::Platform
