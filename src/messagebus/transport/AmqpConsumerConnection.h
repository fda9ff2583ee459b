#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "messagebus/transport/AmqpConnection.h"

namespace Quorvale::Corvane::MessageBus {

/// The connection on which a manager receives. Its poll thread only moves deliveries into their channels, and reads
/// more slowly while a channel is backed up.
class AmqpConsumerConnection final : public AmqpConnection {
 public:
  explicit AmqpConsumerConnection(AmqpConnectionManager& manager);
  ~AmqpConsumerConnection() override { Close(); }

  /// The threads run from the first start until every start has had its stop.
  void StartConsuming();
  void StopConsuming();

  void DeclareQueue(ChannelId id, const std::string& queueName, bool durable, bool autoDelete);
  /// Binds, and starts one more of the broker's consumers on the queue. Each delivery still arrives once.
  void BindQueue(ChannelId id, const std::string& queueName, const std::vector<std::string>& keyParts, bool noAck);
  void UnbindQueue(ChannelId id, const std::string& queueName, const std::vector<std::string>& keyParts);
  /// Reports nothing. A tag of 0 sends nothing.
  void Ack(ChannelId id, std::uint32_t deliveryTag);

  /// Gives every channel a copy of the notice. It never waits for connectionLock.
  void BroadcastReturn(const ResetEvent& notice);

  /// Makes every consumer connection of the process issue its bindings again, soon. That changes nothing for a binding
  /// that the broker still has.
  static void DoubtAllBindings();
  void WakePollThread() { pollWake.Wake(); }

 private:
  void RunPass(const std::stop_token& stop) override { ConsumeOnce(stop); }
  void ConsumeOnce(const std::stop_token& stop);
  void RestoreDoubtedBindings();
  void Bind(ChannelId id, const Binding& binding);
  std::string DescribeBinding(ChannelId id, const std::string& queueName, const std::string& key) const;

  std::int32_t startCount = 0;  // Under threadLock.

  // Both belong to the poll thread.
  std::uint64_t doubtsAnswered;
  Clock::time_point nextRestore;
};

}  // namespace Quorvale::Corvane::MessageBus
