// What a connection does with the frames that the broker sends.

#include "messagebus/transport/AmqpConnection.h"
#include "messagebus/transport/AmqpConnectionManager.h"
#include "messagebus/transport/WireFormat.h"
#include "platform/TimeValue.h"

namespace Quorvale::Corvane::MessageBus {
namespace {

// Operations go first, but an unbroken stream of them must not keep the input from being read.
constexpr std::chrono::milliseconds kLongestGiveWay(100);
constexpr int kFramesPerPass = 256;

// What makes the broker refuse a channel, such as an exchange of another type, rarely passes within a pass or two.
constexpr std::chrono::seconds kReopenInterval(1);

// As good as no wait. With a time-out of exactly zero the library never notices that the broker's heartbeats stopped.
constexpr timeval kNoWait{0, 1};

struct EnvelopeDeleter {
  void operator()(amqp_envelope_t* envelope) const {
    amqp_destroy_envelope(envelope);
    delete envelope;
  }
};

}  // namespace

AmqpConnection::Lock AmqpConnection::WaitIdle() {
  Lock lock(connectionLock);
  if (inFlight > 0) idle.wait_for(lock, kLongestGiveWay, [this] { return inFlight == 0; });
  return lock;
}

// An operation may have pulled input off the socket, where the poll thread would wait for it in vain.
void AmqpConnection::WakeForBufferedInput() {
  if (amqp_frames_enqueued(state.get()) || amqp_data_in_buffer(state.get())) pollWake.Wake();
}

std::shared_ptr<AmqpChannel> AmqpConnection::ReadInput() {
  std::shared_ptr<AmqpChannel> receiver;
  const auto backedUp = [&receiver] { return receiver && receiver->IsBackedUp(); };
  int frames = 0;
  while (frames < kFramesPerPass && !backedUp() && ReadFrame(receiver)) ++frames;
  if (frames == kFramesPerPass) pollWake.Wake();
  ReopenClosedChannels();
  return backedUp() ? receiver : nullptr;
}

// False when there was nothing to read. After a delivery, `receiver` is the channel that got it.
bool AmqpConnection::ReadFrame(std::shared_ptr<AmqpChannel>& receiver) {
  const OperationGuard guard(*this);
  if (lost) return false;
  // Made before a delivery is taken, so that one that is taken always has an owner that frees it.
  std::shared_ptr<amqp_envelope_t> envelope(new amqp_envelope_t{}, EnvelopeDeleter());
  amqp_maybe_release_buffers(state.get());
  const amqp_rpc_reply_t reply = amqp_consume_message(state.get(), envelope.get(), &kNoWait, 0);
  if (reply.reply_type == AMQP_RESPONSE_NORMAL) {
    receiver = Deliver(std::move(envelope));
    return true;
  }
  // A consume that failed has freed what it took itself, and left its pointers behind.
  *envelope = amqp_envelope_t{};

  int status = LibraryStatus(reply);
  if (status == AMQP_STATUS_TIMEOUT) return false;
  if (status == AMQP_STATUS_UNEXPECTED_STATE) {  // Something other than a delivery is next.
    amqp_frame_t frame;
    status = amqp_simple_wait_frame_noblock(state.get(), &frame, &kNoWait);
    if (status == AMQP_STATUS_OK && frame.frame_type == AMQP_FRAME_METHOD) {
      HandleMethod(frame.channel, frame.payload.method);
    }
    if (status == AMQP_STATUS_OK) return true;
  }
  HandleLibraryError(status);
  return false;
}

std::shared_ptr<AmqpChannel> AmqpConnection::Deliver(Envelope envelope) {
  std::shared_ptr<AmqpChannel> channel = FindChannel(envelope->channel);
  if (channel) {
    channel->PushEnvelope(std::move(envelope));
  } else {
    manager.Log(texts.noConsumer + std::to_string(envelope->channel) + ". We should send a NO_ACK for this message.");
  }
  return channel;
}

void AmqpConnection::HandleMethod(ChannelId id, const amqp_method_t& method) {
  switch (method.id) {
    case AMQP_CONNECTION_CLOSE_METHOD: {
      amqp_connection_close_ok_t answer{};
      amqp_send_method(state.get(), 0, AMQP_CONNECTION_CLOSE_OK_METHOD, &answer);
      manager.Log(texts.closedByBroker);
      MarkLost();
      break;
    }
    case AMQP_CHANNEL_CLOSE_METHOD:
      HandleChannelClose(id);
      break;
    case AMQP_BASIC_RETURN_METHOD:
      HandleReturn(id);
      break;
    case AMQP_BASIC_QOS_OK_METHOD:
      question.reset();
      break;
    case AMQP_BASIC_ACK_METHOD:
      break;
    default:
      manager.Log("An unexpected AMQP method was received: " + std::to_string(method.id));
  }
}

// Until it is answered, the broker drops all that is sent on the channel and will not open its id again.
void AmqpConnection::HandleChannelClose(ChannelId id) {
  amqp_channel_close_ok_t answer{};
  if (const int status = amqp_send_method(state.get(), id, AMQP_CHANNEL_CLOSE_OK_METHOD, &answer)) {
    HandleLibraryError(status);
  } else if (const auto channel = FindChannel(id)) {
    manager.Log("AMQP channel was unexpectedly closed.");
    closedChannels.try_emplace(id, Clock::time_point::min());
    channel->SetBound(false);
    OnChannelClosed(id);
  }
}

void AmqpConnection::HandleReturn(ChannelId id) {
  amqp_message_t message;
  const amqp_rpc_reply_t reply = amqp_read_message(state.get(), id, &message, 0);
  if (reply.reply_type != AMQP_RESPONSE_NORMAL) {
    HandleLibraryError(LibraryStatus(reply));
    return;
  }
  const std::unique_ptr<amqp_message_t, decltype(&amqp_destroy_message)> owner(&message, &amqp_destroy_message);
  const MessageHeader header = HeaderFromProperties("", message.properties, "");
  manager.BroadcastReturn(MakeReturnNotice(header.type, header.correlationId));
}

void AmqpConnection::HandleLibraryError(int status) {
  manager.Log("RabbitMQ client library exception: " + std::to_string(status) +
              ", Description: " + amqp_error_string2(status));
  MarkLost();
}

// A channel that the broker closes again stays in the set, and is tried again once its interval has passed.
void AmqpConnection::ReopenClosedChannels() {
  const Clock::time_point now = Clock::now();
  for (const auto& [id, notBefore] : std::map(closedChannels)) {
    if (now < notBefore) continue;
    try {
      ReopenIfClosed(id);
    } catch (const CorvaneException& error) {
      if (!lost) manager.SetLastError(error);
    }
    // Timed from the end of the attempt, which may itself have waited for the broker.
    if (const auto closed = closedChannels.find(id); closed != closedChannels.end()) {
      closed->second = Clock::now() + kReopenInterval;
    }
  }
}

}  // namespace Quorvale::Corvane::MessageBus
