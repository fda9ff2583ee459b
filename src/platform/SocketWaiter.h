#pragma once

#include <chrono>
#include <cstdint>

namespace Quorvale::Platform {

/// Lets one thread sleep until a non-blocking socket has input, and any other thread end that sleep.
class SocketWaiter {
 public:
  /// Throws std::system_error when the system is out of handles.
  SocketWaiter();
  SocketWaiter(const SocketWaiter&) = delete;
  SocketWaiter& operator=(const SocketWaiter&) = delete;
  ~SocketWaiter();

  /// Returns when the socket can be read or has ended, when Wake is called, or after the time-out. It may also return
  /// for no reason.
  void Wait(int socket, std::chrono::milliseconds timeout);

  /// Ends the running wait, or else the next one.
  void Wake();

 private:
  std::intptr_t event;
};

/// Ends the traffic on a socket without closing it, so that a thread that is blocked on it returns with an error.
void BreakSocket(int socket);

}  // namespace Quorvale::Platform
