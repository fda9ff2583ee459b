#include "platform/SocketWaiter.h"

#include <winsock2.h>

#include <system_error>

#include "platform/windows/WaitTime.h"

namespace Quorvale::Platform {
namespace {

HANDLE Native(std::intptr_t event) { return reinterpret_cast<HANDLE>(event); }

}  // namespace

// One auto-reset event serves for both input and wake-ups.
SocketWaiter::SocketWaiter() : event(reinterpret_cast<std::intptr_t>(CreateEventW(nullptr, FALSE, FALSE, nullptr))) {
  if (event == 0) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "Could not create an event");
  }
}

SocketWaiter::~SocketWaiter() { CloseHandle(Native(event)); }

void SocketWaiter::Wait(int socket, std::chrono::milliseconds timeout) {
  // Selecting anew sets the event at once when input is already waiting.
  WSAEventSelect(static_cast<SOCKET>(socket), Native(event), FD_READ | FD_CLOSE);
  WaitForSingleObject(Native(event), ToWaitTime(timeout));
  WSAEventSelect(static_cast<SOCKET>(socket), nullptr, 0);
}

void SocketWaiter::Wake() { SetEvent(Native(event)); }

void BreakSocket(int socket) {
  shutdown(static_cast<SOCKET>(socket), SD_BOTH);
  CancelIoEx(Native(socket), nullptr);
}

}  // namespace Quorvale::Platform
