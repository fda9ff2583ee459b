/*
 * Accepts loopback connections, opens a second one to the target port for each, and copies bytes
 * both ways until a mode or a cut interferes. One thread runs all socket work, so State needs no
 * locks. The public methods that change something post their action to that thread and wait for
 * it, while the atomic counters are read directly. The port is chosen before the thread starts and
 * stays the same through every change of mode.
 */
#include "support/Relay.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <fstream>
#include <future>
#include <iomanip>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Quorvale::Testing {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using Error = boost::system::error_code;

tcp::endpoint Loopback(int port) { return {asio::ip::address_v4::loopback(), static_cast<unsigned short>(port)}; }

// In the system's table of TCP sockets: a loopback address, and the state of a connection that waits for the answer to
// its opening.
std::string TableEntry(int loopbackPort) {
  std::ostringstream entry;
  entry << "0100007F:" << std::uppercase << std::hex << std::setw(4) << std::setfill('0') << loopbackPort;
  return entry.str();
}
constexpr const char* kSynSent = "02";

// Socket 0 is the client and socket 1 the target. Each buffer holds what was read from the socket
// of the same index until it is written to the other.
struct Link {
  void Close() {
    Error ignored;
    for (tcp::socket& socket : sockets) socket.close(ignored);
  }

  std::array<tcp::socket, 2> sockets;
  std::array<std::array<char, 65536>, 2> buffers{};
};

}  // namespace

// All but the counters belongs to the thread.
struct Relay::State {
  void Listen() {
    acceptor = tcp::acceptor(io, Loopback(port));
    acceptor.async_accept(std::bind_front(&State::OnAccepted, this));
  }

  // With a backlog of 0 the kernel queues one connection, and while that waits it drops the opening of every other.
  void ListenSilently() {
    acceptor.open(tcp::v4());
    // Connections accepted earlier may still occupy the port, and without this option the bind
    // could fail.
    acceptor.set_option(tcp::acceptor::reuse_address(true));
    acceptor.bind(Loopback(port));
    acceptor.listen(0);
    filler.connect(Loopback(port));
  }

  // Forward, Freeze and HangUp share an ordinary listener, so moving between them leaves it alone.
  // Silent needs its own, and Refuse needs none, since the kernel then refuses by itself. Going
  // from Refuse to Forward finds the acceptor closed and listens again. Open links survive every
  // change.
  void SetMode(Mode next) {
    const bool newListener = mode == Mode::Silent || next == Mode::Silent || next == Mode::Refuse;
    mode = next;
    if (newListener) {
      Error ignored;
      filler.close(ignored);
      acceptor.close();
    }
    if (mode == Mode::Silent) ListenSilently();
    if (mode != Mode::Refuse && !acceptor.is_open()) Listen();
  }

  // Below the ports of outgoing connections, so that none of those takes it while the relay refuses.
  void ListenOnFreePort() {
    for (std::random_device random; !acceptor.is_open();) {
      port = 2000 + static_cast<int>(random() % 8000);
      try {
        Listen();
      } catch (const boost::system::system_error&) {
        // The port is taken. The acceptor is still closed, so the loop draws another from 2000 to
        // 9999.
        continue;
      }
    }
  }

  void OnAccepted(Error error, tcp::socket client) {
    if (error == asio::error::operation_aborted || !acceptor.is_open()) return;
    acceptor.async_accept(std::bind_front(&State::OnAccepted, this));
    ++accepted;
    // Returning destroys the client socket, which closes the connection. It has been counted all
    // the same.
    if (error || mode == Mode::HangUp) return;
    const std::shared_ptr<Link> link(new Link{{std::move(client), tcp::socket(io)}});
    link->sockets[1].connect(Loopback(targetPort), error);
    if (error) return;
    for (tcp::socket& socket : link->sockets) socket.set_option(tcp::no_delay(true), error);
    links.push_back(link);
    Pump(link, 0);
    Pump(link, 1);
  }

  // Copies one direction, with one read or write pending at a time, so the buffer is never
  // overwritten before it is sent. The handlers hold the link, which keeps its sockets and buffers
  // alive after a cut.
  void Pump(const std::shared_ptr<Link>& link, std::size_t from) {
    link->sockets[from].async_read_some(asio::buffer(link->buffers[from]), [=, this](Error error, std::size_t size) {
      // Drops what was read and starts no new read, so this direction stays dead even if the mode
      // returns to Forward. The list of links keeps the sockets open.
      if (mode == Mode::Freeze) return;
      if (error) return link->Close();
      if (budget) size = Spend(size);
      forwarded += size;
      asio::async_write(link->sockets[1 - from], asio::buffer(link->buffers[from], size),
                        [=, this](Error failure, std::size_t) { failure ? link->Close() : Pump(link, from); });
    });
  }

  // With 100 bytes left, a read of 60 passes whole and leaves 40. A following read of 80 passes
  // 40, loses the rest and starts the freeze.
  std::size_t Spend(std::size_t size) {
    size = std::min(size, *budget);
    *budget -= size;
    if (*budget == 0) {
      budget.reset();
      mode = Mode::Freeze;
    }
    return size;
  }

  // The action may refer to the caller's locals, because the caller waits here and gets any
  // exception it throws. On the relay's own thread this would wait forever.
  template <class Action>
  void OnThread(Action action) {
    std::packaged_task<void()> task(action);
    std::future<void> done = task.get_future();
    asio::post(io, [task = std::move(task)]() mutable { task(); });
    done.get();
  }

  asio::io_context io;
  // Keeps run() from returning while nothing is pending, as under Refuse without links.
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  tcp::acceptor acceptor{io};
  tcp::socket filler{io};  // While Silent, the connection that is never accepted.
  int targetPort = 0;
  int port = 0;
  Mode mode = Mode::Forward;
  std::optional<std::size_t> budget;  // Until the next freeze.
  std::vector<std::shared_ptr<Link>> links;
  std::atomic<int> accepted = 0;
  std::atomic<std::size_t> forwarded = 0;
  std::thread thread;
};

Relay::Relay(int targetPort) : state(std::make_unique<State>()) {
  state->targetPort = targetPort;
  state->ListenOnFreePort();
  state->thread = std::thread([this] { state->io.run(); });
}

Relay::~Relay() {
  // Pending reads would keep run() going, so it is stopped before the join. State must outlive the
  // thread.
  state->io.stop();
  state->thread.join();
}

int Relay::Port() const { return state->port; }

int Relay::AcceptedCount() const { return state->accepted; }

std::size_t Relay::ForwardedBytes() const { return state->forwarded; }

int Relay::UnansweredCount() const {
  const std::string relay = TableEntry(Port());
  std::ifstream table("/proc/net/tcp");
  table.ignore(std::numeric_limits<std::streamsize>::max(), '\n');  // The headings.
  int count = 0;
  for (std::string slot, local, remote, status, queues, timer, resent;
       table >> slot >> local >> remote >> status >> queues >> timer >> resent;) {
    // The client's end of a connection has the relay as its remote address. The resend count, in
    // hex, leaves out openings that have only just been sent.
    count += static_cast<int>(remote == relay && status == kSynSent && std::stoul(resent, nullptr, 16) > 0);
    table.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return count;
}

void Relay::SetMode(Mode mode) {
  state->OnThread([&] { state->SetMode(mode); });
}

void Relay::FreezeAfter(std::size_t bytes) {
  state->OnThread([&] {
    state->budget = bytes;
    // Freezes at once instead of at the next read.
    if (bytes == 0) state->Spend(0);
  });
}

void Relay::Cut() {
  state->OnThread([&] {
    for (const auto& link : std::exchange(state->links, {})) link->Close();
  });
}

void Relay::CutFirst() {
  state->OnThread([&] {
    if (state->links.empty()) return;
    state->links.front()->Close();
    state->links.erase(state->links.begin());
  });
}

}  // namespace Quorvale::Testing
