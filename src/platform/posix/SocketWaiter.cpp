/*
 * Sleeps in poll on two descriptors, the caller's socket and an eventfd that Wake writes to. The
 * eventfd keeps its count, so a Wake before the wait is not lost.
 */
#include "platform/SocketWaiter.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

namespace Quorvale::Platform {

SocketWaiter::SocketWaiter() : event(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (event < 0) throw std::system_error(errno, std::generic_category(), "Could not create an event");
}

SocketWaiter::~SocketWaiter() { close(static_cast<int>(event)); }

void SocketWaiter::Wait(int socket, std::chrono::milliseconds timeout) {
  std::array<pollfd, 2> watched{{{static_cast<int>(event), POLLIN, 0}, {socket, POLLIN, 0}}};
  // Hang-ups and errors end the wait too, without being asked for. A negative time-out waits
  // without limit.
  poll(watched.data(), watched.size(), static_cast<int>(timeout.count()));
  eventfd_t wakeUps = 0;
  // Reading sets the count back to 0, so several wake-ups before it end just one wait.
  if (watched[0].revents != 0) eventfd_read(static_cast<int>(event), &wakeUps);
}

void SocketWaiter::Wake() { eventfd_write(static_cast<int>(event), 1); }

void BreakSocket(int socket) { shutdown(socket, SHUT_RDWR); }

}  // namespace Quorvale::Platform
