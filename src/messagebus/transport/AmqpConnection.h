#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "messagebus/concurrency/OwnedThread.h"
#include "messagebus/concurrency/RecursiveTimedMutex.h"
#include "messagebus/tls/SslLibrary.h"
#include "messagebus/transport/AmqpChannel.h"
#include "messagebus/transport/BrokerLogin.h"
#include "messagebus/transport/WireFormat.h"
#include "platform/SocketWaiter.h"

namespace Quorvale::Corvane::MessageBus {

class AmqpConnectionManager;

/// One connection to the broker, with all that the publisher's and the consumer's have in common. It has logged in when
/// its constructor returns, and its manager owns it. Any thread may call any public operation; they throw
/// AmqpException, and they wait while a reconnect runs.
///
/// Once started it has two threads. The poll thread reads what the broker sends. The reconnect thread watches it, and
/// when the link is lost connects again and reopens the channels under their old ids. A reconnect that fails is
/// recorded with the manager, and the connection then stays down.
class AmqpConnection {
 public:
  AmqpConnection(const AmqpConnection&) = delete;
  AmqpConnection& operator=(const AmqpConnection&) = delete;
  /// A subclass calls Close in its own destructor, since the threads run its code.
  virtual ~AmqpConnection() = default;

  /// Opens the lowest free id. The first channel also declares the exchange.
  std::shared_ptr<AmqpChannel> CreateChannel();
  /// Forgets a channel and closes it, so that its id can be used again.
  void RemoveChannel(ChannelId id);
  void SetQos(ChannelId id, std::uint16_t prefetchCount);

  /// Returns true once no reconnect is running or about to begin, or false when `deadline` passes first. A reconnect
  /// runs until its channels are reopened. A link that is down for good, whose reconnect thread has ended, has no
  /// reconnect coming.
  bool WaitForReconnect(std::chrono::steady_clock::time_point deadline);

  /// Says goodbye to the broker and ends the threads, within a few seconds whatever the broker does. Final.
  void Close() noexcept;

 protected:
  using Clock = std::chrono::steady_clock;
  using Lock = std::unique_lock<RecursiveTimedMutex>;

  /// What the two kinds of connection write to the manager's log.
  struct LogTexts {
    const char* closedByBroker;
    const char* reconnecting;
    const char* noConsumer;
  };

  /// Holds connectionLock for one operation. It announces itself first, so that the poll thread gives way.
  class OperationGuard {
   public:
    explicit OperationGuard(AmqpConnection& connection);
    /// Waits only until `deadline`, both for the lock, whoever holds it, and for the reconnect of a link that is lost.
    /// Holds nothing when that passes first.
    OperationGuard(AmqpConnection& connection, Clock::time_point deadline);
    OperationGuard(const OperationGuard&) = delete;
    OperationGuard& operator=(const OperationGuard&) = delete;
    ~OperationGuard();

    bool IsHeld() const { return held; }

   private:
    AmqpConnection& connection;
    bool held = false;
    Clock::time_point outerBusySince;
  };

  /// How long the broker has to answer a request.
  static constexpr std::chrono::milliseconds kCallTimeout{10000};
  static constexpr Clock::time_point kNoDeadline = Clock::time_point::max();

  AmqpConnection(AmqpConnectionManager& manager, const LogTexts& texts);

  /// One pass of the poll thread, including its wait for more input.
  virtual void RunPass(const std::stop_token& stop) = 0;
  /// The broker has closed a channel, which is about to be reopened.
  virtual void OnChannelClosed(ChannelId /*id*/) {}

  /// The caller of these two holds threadLock.
  void StartThreads();
  void StopThreads();

  /// Takes connectionLock for a pass, after the operations that are in flight.
  Lock WaitIdle();
  /// With connectionLock held: routes the input that is there, and reopens the channels that the broker has closed,
  /// each at most once a second. Stops early at a channel that is backed up, and returns it.
  std::shared_ptr<AmqpChannel> ReadInput();
  /// Without connectionLock: sleeps until there may be something for a pass to do.
  void WaitForInput(std::chrono::milliseconds timeout) { pollWake.Wait(socket, timeout); }

  /// Runs one request to the broker on a channel, with a time-out that ends by `deadline`. `failure` begins the text of
  /// the exception. A name among `names` that the protocol cannot carry fails the request before anything is sent, and
  /// the link stays. A request that times out costs the link, since its answer may still come.
  void Call(ChannelId id, std::int32_t code, const std::string& failure, ShortTexts names,
            const std::function<void()>& request, Clock::time_point deadline = kNoDeadline);

  /// The caller of these holds connectionLock.
  bool IsClosed(ChannelId id) const { return closedChannels.contains(id); }
  /// Sends, without waiting, a request that changes nothing: a prefetch of 0 on a channel without a consumer. The poll
  /// thread takes its answer. Until then IsAnswerOverdue tells whether kCallTimeout has passed without one. The send is
  /// watched like any call, so a link that takes nothing more costs it no more than a stalled publish.
  void AskForAnswer(ChannelId id);
  bool IsAnswerPending() const { return question.has_value(); }
  bool IsAnswerOverdue() const { return question && Clock::now() >= question->answerDue; }
  /// The broker drops what it is sent on a channel that it has closed, so an answer awaited on it will never come. True
  /// when there was one, which is forgotten.
  bool ForgetQuestionOn(ChannelId id);
  /// For an operation on the channel, which tries at once, however recently the poll thread tried, and waits for the
  /// broker only until `deadline`.
  void ReopenIfClosed(ChannelId id, Clock::time_point deadline = kNoDeadline);
  void WakeForBufferedInput();
  void MarkLost();
  void HandleLibraryError(int status);

  std::vector<std::shared_ptr<AmqpChannel>> GetChannels() const;

  AmqpConnectionManager& manager;
  const AmqpConnectionSettings& settings;
  const SslLibraryReference sslLibrary;

  std::mutex threadLock;  // Guards starting and stopping the threads. Neither of them ever takes it.

  // Guards state, and what is marked so below. Taken after threadLock and before channelLock.
  RecursiveTimedMutex connectionLock;
  AmqpState state;
  /// The link behind `state` is dead: operations fail until a reconnect has replaced it.
  std::atomic<bool> lost = true;
  Platform::SocketWaiter pollWake;

 private:
  void Connect(Clock::time_point deadline, const std::stop_token& stop);
  /// The reply of one request to the broker, with what it means for the link already taken into account.
  amqp_rpc_reply_t Request(ChannelId id, const std::function<void()>& request, Clock::time_point deadline);
  std::chrono::milliseconds CallTimeout(Clock::time_point deadline) const;
  Clock::time_point ConnectDeadline() const;
  void OpenChannel(ChannelId id, Clock::time_point deadline = kNoDeadline);
  void DeclareExchange(ChannelId id, Clock::time_point deadline = kNoDeadline);
  ChannelId FindFreeChannelId() const;
  std::shared_ptr<AmqpChannel> FindChannel(ChannelId id) const;

  // AmqpConnectionInput.cpp
  bool ReadFrame(std::shared_ptr<AmqpChannel>& receiver);
  std::shared_ptr<AmqpChannel> Deliver(Envelope envelope);
  void HandleMethod(ChannelId id, const amqp_method_t& method);
  void HandleChannelClose(ChannelId id);
  void HandleReturn(ChannelId id);
  void ReopenClosedChannels();

  // AmqpConnectionThreads.cpp
  void ReconnectThread() noexcept;
  void RunPollThread();
  void PollThread() noexcept;
  void BreakStalledCall();
  void Reconnect();
  /// A reconnect holds connectionLock, or is about to take it.
  bool IsReconnecting() const { return (lost || reconnecting) && !reconnectEnded; }
  /// With the operation announced: takes connectionLock before `deadline`, unless a reconnect holds it or is about to.
  bool LockUnlessReconnecting(Clock::time_point deadline);

  const LogTexts texts;
  bool exchangeDeclared = false;  // Under connectionLock.
  // Under connectionLock. Closed by the broker and not reopened yet, each with the time before which the poll thread
  // does not try it again.
  std::map<ChannelId, Clock::time_point> closedChannels;
  struct Question {
    ChannelId channel;
    Clock::time_point answerDue;
  };
  std::optional<Question> question;  // Under connectionLock. While an AskForAnswer of this link waits.
  std::atomic<std::int32_t> inFlight = 0;
  std::condition_variable_any idle;

  std::atomic<int> socket = -1;
  /// Since when the holder of connectionLock has been inside the library, or the end of time.
  std::atomic<Clock::time_point> busySince = Clock::time_point::max();

  mutable std::mutex channelLock;  // Guards channels. A leaf lock.
  std::map<ChannelId, std::shared_ptr<AmqpChannel>> channels;

  std::atomic<bool> reconnectEnded = false;  // Its thread has ended, so a link that is lost stays lost.
  /// From before the reconnect thread asks for connectionLock until it has given it back, the channels reopened.
  std::atomic<bool> reconnecting = false;
  std::stop_source reconnectStop;
  std::stop_source pollStop;
  CountingSemaphore reconnectRequest;  // Released by the poll thread as it ends.
  OwnedThread reconnectThread;
};

}  // namespace Quorvale::Corvane::MessageBus
