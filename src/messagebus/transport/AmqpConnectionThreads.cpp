// The two threads of a connection. The reconnect thread owns the poll thread, and is the only one to replace the link.

#include <thread>

#include "messagebus/transport/AmqpConnection.h"
#include "messagebus/transport/AmqpConnectionManager.h"
#include "messagebus/transport/AmqpException.h"
#include "messagebus/transport/ConnectPolicy.h"

namespace Quorvale::Corvane::MessageBus {
namespace {

// The library has no time-out for sending, nor for the rest of a message that has begun to arrive.
constexpr std::chrono::seconds kStallLimit(30);
constexpr std::chrono::seconds kStallLimitWhenStopping(1);
constexpr std::chrono::milliseconds kStallCheckInterval(1000);

constexpr std::chrono::milliseconds kPauseAfterBrokenLogin(250);
constexpr std::chrono::milliseconds kReconnectCheckInterval(10);

}  // namespace

void AmqpConnection::StartThreads() {
  if (reconnectThread) return;
  reconnectStop = {};
  pollStop = {};
  reconnectEnded = false;
  reconnectThread = StartThread([this] { ReconnectThread(); });
}

void AmqpConnection::StopThreads() {
  reconnectStop.request_stop();
  pollStop.request_stop();
  pollWake.Wake();
  reconnectThread.reset();
}

void AmqpConnection::ReconnectThread() noexcept {
  const std::stop_callback shutdown(manager.GetShutdownToken(), [this] { reconnectStop.request_stop(); });
  try {
    RunPollThread();
    while (!reconnectStop.stop_requested()) {
      reconnecting = true;
      Reconnect();
      reconnecting = false;
      RunPollThread();
    }
  } catch (const std::exception& error) {
    const OperationGuard guard(*this);
    lost = true;
    if (!reconnectStop.stop_requested()) manager.SetLastError(error);
  }
  reconnectEnded = true;
}

// Returns when the link is lost or the connection is told to stop.
void AmqpConnection::RunPollThread() {
  const OwnedThread pollThread = StartThread([this] { PollThread(); });
  while (!reconnectRequest.TryAcquire(kStallCheckInterval)) BreakStalledCall();
}

void AmqpConnection::PollThread() noexcept {
  const std::stop_token stop = pollStop.get_token();
  try {
    while (!lost && !stop.stop_requested()) RunPass(stop);
  } catch (const std::exception&) {
    lost = true;  // Memory ran out and input may have been dropped: start afresh.
  }
  // A call that is still inside the library needs the reconnect thread to watch over it.
  WaitIdle();
  reconnectRequest.Release();
}

void AmqpConnection::BreakStalledCall() {
  const auto limit = reconnectStop.stop_requested() ? kStallLimitWhenStopping : kStallLimit;
  if (busySince.load() < Clock::now() - limit) Platform::BreakSocket(socket);
}

void AmqpConnection::Reconnect() {
  manager.Log(texts.reconnecting);
  const OperationGuard guard(*this);
  const Clock::time_point deadline = ConnectDeadline();
  const auto& cap = manager.GetAttemptCap();  // After which no attempt can begin.
  const std::stop_token stop = reconnectStop.get_token();
  while (true) {
    try {
      Connect(deadline, stop);
      break;
    } catch (const AmqpException& error) {
      // What broke the link may well break its successor before that is ready. Only a refusal is final.
      const bool mayPass = IsBrokenLink(error.GetAmqpStatus()) && Clock::now() < std::min(deadline, cap.load());
      if (!mayPass || !SleepUnlessStopped(kPauseAfterBrokenLogin, stop)) throw;
    }
  }
  for (const auto& channel : GetChannels()) channel->rebind.Release();
}

// The flags show a reconnect that is coming before it has even taken connectionLock. A timed lock would need another
// kind of mutex, whose timed waits the thread sanitizer cannot follow, so this looks again every few milliseconds.
bool AmqpConnection::WaitForReconnect(Clock::time_point deadline) {
  while (IsReconnecting()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_until(std::min(Clock::now() + kReconnectCheckInterval, deadline));
  }
  return true;
}

}  // namespace Quorvale::Corvane::MessageBus
