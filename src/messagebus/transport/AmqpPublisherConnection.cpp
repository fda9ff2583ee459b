#include "messagebus/transport/AmqpPublisherConnection.h"

#include "messagebus/transport/AmqpConnectionManager.h"
#include "messagebus/transport/AmqpException.h"
#include "messagebus/transport/WireFormat.h"

namespace Quorvale::Corvane::MessageBus {
namespace {

constexpr std::chrono::milliseconds kPollInterval(1000);

[[noreturn]] void ThrowPublishFailure(int status) {
  throw AmqpException("Error publishing message. AMQP status: " + std::to_string(status), Failure::kPublish, status);
}

}  // namespace

AmqpPublisherConnection::AmqpPublisherConnection(AmqpConnectionManager& manager)
    : AmqpConnection(manager, {.closedByBroker = "AMQP publisher connection was unexpectedly closed.",
                               .reconnecting = "Publisher connection attempting to reconnect to AMQP...",
                               .noConsumer = "The publisher connection has no consumer for channel: "}) {}

void AmqpPublisherConnection::Start() {
  const std::lock_guard lock(threadLock);
  StartThreads();
}

void AmqpPublisherConnection::Stop() {
  const std::lock_guard lock(threadLock);
  StopThreads();
}

void AmqpPublisherConnection::Publish(ChannelId id, const MessageHeader& header, const MessageBody& body,
                                      bool mandatory) {
  Send(id, header, body, mandatory, kNoDeadline);
}

bool AmqpPublisherConnection::PublishBefore(ChannelId id, const MessageHeader& header, const MessageBody& body,
                                            bool mandatory, Clock::time_point deadline) {
  return Send(id, header, body, mandatory, deadline);
}

// Without a deadline it waits for connectionLock as long as its holder keeps it, and fails at once on a link that is
// lost and not yet being reconnected. With one, it sends nothing once that has passed, and no reopening of the channel
// waits beyond it.
bool AmqpPublisherConnection::Send(ChannelId id, const MessageHeader& header, const MessageBody& body, bool mandatory,
                                   Clock::time_point deadline) {
  const OutgoingProperties properties(header);
  const amqp_bytes_t bytes{body.length, const_cast<char*>(body.View().data())};
  // A text that the protocol cannot carry is refused here, before anything is written, so that the link is kept. The
  // library would refuse the properties only once the start of the message is on the wire.
  if (!FitShortStrings(
          {settings.exchangeName, header.routingKey, header.type, header.correlationId, header.contentType})) {
    ThrowPublishFailure(AMQP_STATUS_BAD_AMQP_DATA);
  }

  const OperationGuard guard = deadline != kNoDeadline ? OperationGuard(*this, deadline) : OperationGuard(*this);
  if (!guard.IsHeld()) return false;
  try {
    ReopenIfClosed(id, deadline);
  } catch (const AmqpException&) {
    if (Clock::now() >= deadline) return false;  // The reopening was cut short by the deadline, or failed after it.
    throw;
  }
  if (Clock::now() >= deadline) return false;  // A reopening that succeeded may have used up the time.
  const int status =
      lost ? AMQP_STATUS_CONNECTION_CLOSED
           : amqp_basic_publish(state.get(), id, ToBytes(settings.exchangeName), ToBytes(header.routingKey), mandatory,
                                /*immediate=*/false, properties.Get(), bytes);
  if (status != AMQP_STATUS_OK) {
    MarkLost();  // Half a message may be on the wire, and nothing can follow that.
    ThrowPublishFailure(status);
  }
  lastSend = Clock::now();
  lastRequest.channel = mandatory ? id : 0;
  lastRequest.type = header.type;
  lastRequest.correlationId = header.correlationId;
  WakeForBufferedInput();
  return true;
}

void AmqpPublisherConnection::DoubtLink() {
  linkDoubted = true;
  pollWake.Wake();
}

void AmqpPublisherConnection::PollOnce() {
  {
    const Lock lock = WaitIdle();
    ReadInput();
    SendHeartbeatIfDue();
    CheckTheLink();
  }
  WaitForInput(kPollInterval);
}

// Publishes go on meanwhile: the question is not waited for, and a link that lets it go unanswered for as long as any
// request may take counts as lost and is replaced.
void AmqpPublisherConnection::CheckTheLink() {
  if (lost) return;
  if (IsAnswerOverdue()) {
    manager.Log("The broker did not answer the publisher connection in time.");
    MarkLost();
    return;
  }
  if (IsAnswerPending() || !linkDoubted) return;
  // A doubt is kept until a channel is open to carry the question.
  for (const auto& channel : GetChannels()) {
    if (IsClosed(channel->id)) continue;
    linkDoubted = false;
    manager.Log("Asking the broker whether the publisher connection still answers.");
    AskForAnswer(channel->id);
    return;
  }
}

// The broker dropped the message that it objected to and all after it, a question for the link included, which is
// asked again on a channel that is open. Which messages those were is unknown, but the last one is certainly among
// them, so at least its sender need not wait for its time-out.
void AmqpPublisherConnection::OnChannelClosed(ChannelId id) {
  if (ForgetQuestionOn(id)) linkDoubted = true;
  if (lastRequest.channel != id) return;
  lastRequest.channel = 0;
  manager.BroadcastReturn(MakeReturnNotice(lastRequest.type, lastRequest.correlationId));
}

void AmqpPublisherConnection::SendHeartbeatIfDue() {
  const auto silence = std::chrono::floor<std::chrono::seconds>(Clock::now() - lastSend);
  if (lost || silence.count() <= settings.heartbeatSeconds) return;
  const OperationGuard guard(*this);
  amqp_frame_t heartbeat{};
  heartbeat.frame_type = AMQP_FRAME_HEARTBEAT;
  amqp_send_frame(state.get(), &heartbeat);
  lastSend = Clock::now();
}

}  // namespace Quorvale::Corvane::MessageBus
