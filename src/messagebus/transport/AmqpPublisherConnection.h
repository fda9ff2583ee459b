#pragma once

#include <atomic>
#include <string>

#include "messagebus/model/MessageBody.h"
#include "messagebus/model/MessageHeader.h"
#include "messagebus/transport/AmqpConnection.h"

namespace Quorvale::Corvane::MessageBus {

/// The connection on which a manager publishes. Its poll thread passes on the messages that the broker returns.
class AmqpPublisherConnection final : public AmqpConnection {
 public:
  explicit AmqpPublisherConnection(AmqpConnectionManager& manager);
  ~AmqpPublisherConnection() override { Close(); }

  /// Each of these does nothing the second time.
  void Start();
  void Stop();

  /// Returns once the message is written to the socket: the broker confirms nothing.
  void Publish(ChannelId id, const MessageHeader& header, const MessageBody& body, bool mandatory);
  /// The same, but it waits for a reconnect that is running or about to begin only until `deadline`, and sends nothing
  /// once that has passed. Returns false when it sent nothing for that reason.
  bool PublishBefore(ChannelId id, const MessageHeader& header, const MessageBody& body, bool mandatory,
                     Clock::time_point deadline);

  /// Has the poll thread ask the broker for an answer soon, and count the link as lost when none comes in time. A link
  /// that died without a word takes every publish until the heartbeats give up, which takes minutes. Returns at once.
  void DoubtLink();

 private:
  struct LastRequest {
    ChannelId channel = 0;  // 0 when the last message was not mandatory.
    std::string type;
    std::string correlationId;
  };

  bool Send(ChannelId id, const MessageHeader& header, const MessageBody& body, bool mandatory,
            Clock::time_point deadline);
  void RunPass(const std::stop_token& /*stop*/) override { PollOnce(); }
  void OnChannelClosed(ChannelId id) override;
  void PollOnce();
  void SendHeartbeatIfDue();
  void CheckTheLink();

  // Both under connectionLock.
  Clock::time_point lastSend = Clock::now();
  LastRequest lastRequest;

  std::atomic<bool> linkDoubted = false;  // Taken back by the poll thread, which checks the link once for any number.
};

}  // namespace Quorvale::Corvane::MessageBus
