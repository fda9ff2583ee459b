#pragma once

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

 private:
  struct LastRequest {
    ChannelId channel = 0;  // 0 when the last message was not mandatory.
    std::string type;
    std::string correlationId;
  };

  void RunPass(const std::stop_token& /*stop*/) override { PollOnce(); }
  void OnChannelClosed(ChannelId id) override;
  void PollOnce();
  void SendHeartbeatIfDue();

  // Both under connectionLock.
  Clock::time_point lastSend = Clock::now();
  LastRequest lastRequest;
};

}  // namespace Quorvale::Corvane::MessageBus
