// Connecting, channels and requests to the broker.

#include "messagebus/transport/AmqpConnection.h"

#include <algorithm>

#include "messagebus/transport/AmqpConnectionManager.h"
#include "messagebus/transport/AmqpException.h"
#include "messagebus/transport/WireFormat.h"
#include "platform/TimeValue.h"

namespace Quorvale::Corvane::MessageBus {
namespace {

constexpr std::chrono::milliseconds kClosingCallTimeout(1000);
// The library waits in whole milliseconds, rounded down, so a time-out of one more never ends before its deadline. That
// also keeps it from zero, which the library takes for no wait at all.
constexpr std::chrono::milliseconds kWaitRounding(1);
constexpr ChannelId kHighestChannelId = 65534;

void SetCallTimeout(amqp_connection_state_t state, std::chrono::milliseconds timeout) {
  const timeval value = Platform::ToTimeValue(timeout);
  amqp_set_rpc_timeout(state, &value);
}

}  // namespace

AmqpConnection::OperationGuard::OperationGuard(AmqpConnection& connection) : connection(connection), held(true) {
  ++connection.inFlight;
  connection.connectionLock.lock();
  outerBusySince = connection.busySince.exchange(Clock::now());
}

AmqpConnection::OperationGuard::OperationGuard(AmqpConnection& connection, Clock::time_point deadline)
    : connection(connection) {
  while (!held && connection.WaitForReconnect(deadline) && Clock::now() < deadline) {
    ++connection.inFlight;
    held = connection.LockUnlessReconnecting(deadline);
    if (!held && --connection.inFlight == 0) connection.idle.notify_all();
  }
  if (held) outerBusySince = connection.busySince.exchange(Clock::now());
}

AmqpConnection::OperationGuard::~OperationGuard() {
  if (!held) return;
  connection.busySince = outerBusySince;
  if (--connection.inFlight == 0) connection.idle.notify_all();
  connection.connectionLock.unlock();
}

// Whoever holds the lock, be it a call that stalls until it is broken or a reconnect that began between the look and
// the lock, is waited for only until the deadline.
bool AmqpConnection::LockUnlessReconnecting(Clock::time_point deadline) {
  if (!connectionLock.try_lock()) {
    if (IsReconnecting()) return false;
    if (!connectionLock.try_lock_until(deadline)) return false;
  }
  if (!IsReconnecting()) return true;
  connectionLock.unlock();  // The link was lost meanwhile.
  return false;
}

AmqpConnection::AmqpConnection(AmqpConnectionManager& manager, const LogTexts& texts)
    : manager(manager), settings(manager.GetSettings()), texts(texts) {
  Connect(ConnectDeadline(), manager.GetShutdownToken());
}

AmqpConnection::Clock::time_point AmqpConnection::ConnectDeadline() const {
  return Clock::now() + std::chrono::milliseconds(settings.connectTimeoutMs);
}

void AmqpConnection::Connect(Clock::time_point deadline, const std::stop_token& stop) {
  const std::int32_t timeout = settings.connectTimeoutMs;
  manager.Log("Connecting to AMQP with " + (timeout < 0 ? "infinite" : std::to_string(timeout) + "ms") + " timeout...");

  const OperationGuard guard(*this);
  state = LogInToBroker(settings, deadline, manager.GetAttemptCap(), stop);
  socket = amqp_get_sockfd(state.get());
  lost = false;
  closedChannels.clear();
  question.reset();

  const std::stop_callback interrupt(stop, [this] { Platform::BreakSocket(socket); });
  for (const auto& channel : GetChannels()) OpenChannel(channel->id);
  manager.Log("Successfully connected to AMQP.");
}

void AmqpConnection::Close() noexcept {
  const std::lock_guard lock(threadLock);
  reconnectStop.request_stop();
  {
    // The threads still run, so a handshake that cannot even be sent is broken off like any stalled call.
    const OperationGuard guard(*this);
    if (!lost.exchange(true)) {
      SetCallTimeout(state.get(), kClosingCallTimeout);
      amqp_connection_close(state.get(), AMQP_REPLY_SUCCESS);
      socket = -1;
    }
  }
  StopThreads();
}

void AmqpConnection::MarkLost() {
  lost = true;
  socket = -1;
  pollWake.Wake();
  for (const auto& channel : GetChannels()) channel->SetBound(false);
}

void AmqpConnection::Call(ChannelId id, std::int32_t code, const std::string& failure, ShortTexts names,
                          const std::function<void()>& request, Clock::time_point deadline) {
  const amqp_rpc_reply_t reply = FitShortStrings(names) ? Request(id, request, deadline) : TooLongReply();
  if (reply.reply_type == AMQP_RESPONSE_NORMAL) return;
  throw AmqpException(failure + ' ' + DescribeReply(reply), code, LibraryStatus(reply));
}

amqp_rpc_reply_t AmqpConnection::Request(ChannelId id, const std::function<void()>& request,
                                         Clock::time_point deadline) {
  const OperationGuard guard(*this);
  ReopenIfClosed(id, deadline);
  if (lost) return {AMQP_RESPONSE_LIBRARY_EXCEPTION, {}, AMQP_STATUS_CONNECTION_CLOSED};
  SetCallTimeout(state.get(), CallTimeout(deadline));
  request();
  const amqp_rpc_reply_t reply = amqp_get_rpc_reply(state.get());
  WakeForBufferedInput();
  if (reply.reply_type == AMQP_RESPONSE_SERVER_EXCEPTION) {
    HandleMethod(id, reply.reply);
  } else if (reply.reply_type != AMQP_RESPONSE_NORMAL) {
    MarkLost();  // After a time-out the answer may still come, and would be taken for the next request's.
  }
  return reply;
}

std::chrono::milliseconds AmqpConnection::CallTimeout(Clock::time_point deadline) const {
  const auto longest = manager.GetShutdownToken().stop_requested() ? kClosingCallTimeout : kCallTimeout;
  if (deadline == kNoDeadline) return longest;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return std::min(std::max(left, std::chrono::milliseconds::zero()) + kWaitRounding, longest);
}

void AmqpConnection::AskForAnswer(ChannelId id) {
  const OperationGuard guard(*this);
  amqp_basic_qos_t noChange{/*prefetch_size=*/0, /*prefetch_count=*/0, /*global=*/false};
  if (const int status = amqp_send_method(state.get(), id, AMQP_BASIC_QOS_METHOD, &noChange)) {
    HandleLibraryError(status);
  } else {
    question = Question{id, Clock::now() + kCallTimeout};
  }
}

bool AmqpConnection::ForgetQuestionOn(ChannelId id) {
  if (!question || question->channel != id) return false;
  question.reset();
  return true;
}

std::shared_ptr<AmqpChannel> AmqpConnection::CreateChannel() {
  const OperationGuard guard(*this);
  auto channel = std::make_shared<AmqpChannel>(FindFreeChannelId());
  if (!exchangeDeclared && !FitShortStrings({settings.exchangeName})) {
    // Refused before the channel is open, which nothing would close: the broker takes a second opening of an open
    // id for a fault, and closes the whole link.
    DeclareExchange(channel->id);  // Throws, and sends nothing.
  }
  OpenChannel(channel->id);
  if (!exchangeDeclared) {
    DeclareExchange(channel->id);  // A refusal by the broker closes the channel, which frees its id.
    exchangeDeclared = true;
  }
  const std::lock_guard lock(channelLock);
  channels.emplace(channel->id, channel);
  return channel;
}

void AmqpConnection::RemoveChannel(ChannelId id) {
  const OperationGuard guard(*this);
  {
    const std::lock_guard lock(channelLock);
    if (channels.erase(id) == 0) return;
  }
  if (closedChannels.erase(id) > 0) return;
  try {
    Call(id, Failure::kGeneral, "Error closing AMQP channel.", {}, [&] {
      amqp_channel_close_t close{AMQP_REPLY_SUCCESS, amqp_empty_bytes, 0, 0};
      amqp_simple_rpc_decoded(state.get(), id, AMQP_CHANNEL_CLOSE_METHOD, AMQP_CHANNEL_CLOSE_OK_METHOD, &close);
    });
  } catch (const AmqpException& error) {
    manager.Log(error.what());  // The channel is gone either way.
  }
  // Deliveries that overtook the answer must not reach the next owner of the id.
  std::shared_ptr<AmqpChannel> receiver;
  while (amqp_frames_enqueued(state.get()) && ReadFrame(receiver)) continue;
}

void AmqpConnection::ReopenIfClosed(ChannelId id, Clock::time_point deadline) {
  if (closedChannels.erase(id) == 0) return;
  OpenChannel(id, deadline);
  // A deleted exchange is one reason for a closed channel, and it took everybody's bindings with it.
  DeclareExchange(id, deadline);
  manager.DoubtBindings();
  if (const auto channel = FindChannel(id)) channel->rebind.Release();
}

void AmqpConnection::OpenChannel(ChannelId id, Clock::time_point deadline) {
  Call(
      id, Failure::kOpenChannel, "Error opening AMQP channel.", {}, [&] { amqp_channel_open(state.get(), id); },
      deadline);
}

void AmqpConnection::DeclareExchange(ChannelId id, Clock::time_point deadline) {
  const std::string failure = "Error declaring topic exchange. Channel ID: " + std::to_string(id) +
                              ". Exchange name: \"" + settings.exchangeName + "\".";
  Call(
      id, Failure::kDeclareExchange, failure, {settings.exchangeName},
      [&] {
        amqp_exchange_declare(state.get(), id, ToBytes(settings.exchangeName), amqp_cstring_bytes("topic"),
                              /*passive=*/false, /*durable=*/true, /*auto_delete=*/false, /*internal=*/false,
                              amqp_empty_table);
      },
      deadline);
}

void AmqpConnection::SetQos(ChannelId id, std::uint16_t prefetchCount) {
  const std::string failure = "Error changing quality of service. Channel ID: " + std::to_string(id) +
                              ". Prefetch size: 0. Prefetch count: " + std::to_string(prefetchCount) +
                              ". Global: false.";
  Call(id, Failure::kQualityOfService, failure, {},
       [&] { amqp_basic_qos(state.get(), id, /*prefetch_size=*/0, prefetchCount, /*global=*/false); });
}

ChannelId AmqpConnection::FindFreeChannelId() const {
  // An id above the broker's limit would cost the whole connection.
  const int limit = amqp_get_channel_max(state.get());
  const int highest = limit > 0 ? std::min<int>(limit, kHighestChannelId) : kHighestChannelId;
  const std::lock_guard lock(channelLock);
  for (ChannelId id = 1; id <= highest; ++id) {
    if (!channels.contains(id)) return id;
  }
  throw AmqpException("Error opening AMQP channel. Every channel ID is in use.", Failure::kOpenChannel, 0);
}

std::shared_ptr<AmqpChannel> AmqpConnection::FindChannel(ChannelId id) const {
  const std::lock_guard lock(channelLock);
  const auto found = channels.find(id);
  return found != channels.end() ? found->second : nullptr;
}

std::vector<std::shared_ptr<AmqpChannel>> AmqpConnection::GetChannels() const {
  const std::lock_guard lock(channelLock);
  std::vector<std::shared_ptr<AmqpChannel>> all;
  all.reserve(channels.size());
  for (const auto& entry : channels) all.push_back(entry.second);
  return all;
}

}  // namespace Quorvale::Corvane::MessageBus
