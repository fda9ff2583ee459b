#include "support/SendBuffers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace Quorvale::Testing {
namespace {

constexpr int kSendBufferSize = 32 << 10;
constexpr std::chrono::milliseconds kSettlingTime(300);

bool IsConnectedTo(int fd, int peerPort) {
  sockaddr_in peer{};
  socklen_t size = sizeof peer;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0 || peer.sin_family != AF_INET) return false;
  return ntohs(peer.sin_port) == peerPort && ntohl(peer.sin_addr.s_addr) == INADDR_LOOPBACK;
}

constexpr std::size_t kChunk = 4096;

std::size_t WriteWhatFits(int fd, std::size_t chunk) {
  static const std::array<char, kChunk> filler{};
  std::size_t written = 0;
  for (ssize_t size; (size = send(fd, filler.data(), chunk, MSG_DONTWAIT | MSG_NOSIGNAL)) > 0;) written += size;
  return written;
}

// Returns how many bytes the kernel took before it took no more. A buffer that takes no more chunks may still add
// single bytes to the last packet that it holds.
std::size_t WriteWhatFits(int fd) { return WriteWhatFits(fd, kChunk) + WriteWhatFits(fd, 1); }

// What the buffer holds keeps moving on to the other end until that end's window is shut too. The first probe of the
// shut window, a fifth of a second later, may open it a little once more.
void Fill(int fd) {
  setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kSendBufferSize, sizeof kSendBufferSize);
  while (WriteWhatFits(fd) > 0) std::this_thread::sleep_for(kSettlingTime);
}

}  // namespace

int FillSendBuffers(int peerPort) {
  int filled = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::stoi(entry.path().filename().string());
    if (!IsConnectedTo(fd, peerPort)) continue;
    Fill(fd);
    ++filled;
  }
  return filled;
}

}  // namespace Quorvale::Testing
