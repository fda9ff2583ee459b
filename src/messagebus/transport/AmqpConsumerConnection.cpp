#include "messagebus/transport/AmqpConsumerConnection.h"

#include "messagebus/transport/AmqpConnectionManager.h"
#include "messagebus/transport/AmqpException.h"
#include "messagebus/transport/WireFormat.h"

namespace Quorvale::Corvane::MessageBus {
namespace {

constexpr std::chrono::milliseconds kPollInterval(100);

// A connection whose consumer is stuck still reads one message in this time, or the broker would give it up for dead.
constexpr std::chrono::milliseconds kBackedUpPause(1000);

constexpr std::chrono::seconds kRestoreInterval(1);

std::atomic<std::uint64_t> doubtsRaised = 0;

std::string DescribeQueue(ChannelId id, const std::string& queueName) {
  return "Channel ID: " + std::to_string(id) + ". Queue name: \"" + queueName + "\".";
}

}  // namespace

AmqpConsumerConnection::AmqpConsumerConnection(AmqpConnectionManager& manager)
    : AmqpConnection(manager, {.closedByBroker = "AMQP connection was unexpectedly closed.",
                               .reconnecting = "Attempting to reconnect to AMQP...",
                               .noConsumer = "The connection manager has no consumer for channel: "}),
      doubtsAnswered(doubtsRaised) {}

void AmqpConsumerConnection::StartConsuming() {
  const std::lock_guard lock(threadLock);
  StartThreads();
  ++startCount;
}

void AmqpConsumerConnection::StopConsuming() {
  const std::lock_guard lock(threadLock);
  if (startCount > 0) --startCount;
  if (startCount == 0) StopThreads();
}

void AmqpConsumerConnection::DeclareQueue(ChannelId id, const std::string& queueName, bool durable, bool autoDelete) {
  const std::string failure = "Error declaring queue. " + DescribeQueue(id, queueName) +
                              " Durable: " + (durable ? "1" : "0") +
                              ". Exclusive: 0. Auto Delete: " + (autoDelete ? "1." : "0.");
  bool named = false;
  Call(id, Failure::kDeclareQueue, failure, {queueName}, [&] {
    const auto* declared = amqp_queue_declare(state.get(), id, ToBytes(queueName), /*passive=*/false, durable,
                                              /*exclusive=*/false, autoDelete, amqp_empty_table);
    named = declared != nullptr && declared->queue.len > 0;
  });
  if (!named) throw AmqpException("Error obtaining queue name.", Failure::kQueueName, 0);
}

void AmqpConsumerConnection::BindQueue(ChannelId id, const std::string& queueName,
                                       const std::vector<std::string>& keyParts, bool noAck) {
  const OperationGuard guard(*this);
  Bind(id, {queueName, keyParts});
  Call(id, Failure::kConsume, "Error performing basic consume. " + DescribeQueue(id, queueName), {queueName}, [&] {
    amqp_basic_consume(state.get(), id, ToBytes(queueName), /*consumer_tag=*/amqp_empty_bytes, /*no_local=*/false,
                       noAck, /*exclusive=*/false, amqp_empty_table);
  });
}

void AmqpConsumerConnection::Bind(ChannelId id, const Binding& binding) {
  const std::string key = MakeBindingKey(binding.keyParts);
  Call(id, Failure::kBindQueue, "Error binding queue. " + DescribeBinding(id, binding.queueName, key),
       {binding.queueName, settings.exchangeName, key}, [&] {
         amqp_queue_bind(state.get(), id, ToBytes(binding.queueName), ToBytes(settings.exchangeName), ToBytes(key),
                         amqp_empty_table);
       });
}

void AmqpConsumerConnection::UnbindQueue(ChannelId id, const std::string& queueName,
                                         const std::vector<std::string>& keyParts) {
  const std::string key = MakeBindingKey(keyParts);
  Call(id, Failure::kUnbindQueue, "Error unbinding queue. " + DescribeBinding(id, queueName, key),
       {queueName, settings.exchangeName, key}, [&] {
         amqp_queue_unbind(state.get(), id, ToBytes(queueName), ToBytes(settings.exchangeName), ToBytes(key),
                           amqp_empty_table);
       });
}

std::string AmqpConsumerConnection::DescribeBinding(ChannelId id, const std::string& queueName,
                                                    const std::string& key) const {
  return DescribeQueue(id, queueName) + " Exchange name: \"" + settings.exchangeName + "\". Binding key: \"" + key +
         "\".";
}

void AmqpConsumerConnection::Ack(ChannelId id, std::uint32_t deliveryTag) {
  if (deliveryTag == 0) return;
  const OperationGuard guard(*this);
  if (!lost && !IsClosed(id)) amqp_basic_ack(state.get(), id, deliveryTag, /*multiple=*/false);
}

void AmqpConsumerConnection::BroadcastReturn(const ResetEvent& notice) {
  for (const auto& channel : GetChannels()) channel->PushReturn(notice);
}

void AmqpConsumerConnection::DoubtAllBindings() { ++doubtsRaised; }

void AmqpConsumerConnection::ConsumeOnce(const std::stop_token& stop) {
  std::shared_ptr<AmqpChannel> backedUp;
  {
    const Lock lock = WaitIdle();
    RestoreDoubtedBindings();
    backedUp = ReadInput();
  }
  backedUp ? backedUp->WaitForRoom(kBackedUpPause, stop) : WaitForInput(kPollInterval);
}

// The broker tells nobody when a deleted exchange or queue takes bindings with it.
void AmqpConsumerConnection::RestoreDoubtedBindings() {
  if (doubtsAnswered == doubtsRaised || Clock::now() < nextRestore) return;
  doubtsAnswered = doubtsRaised;
  nextRestore = Clock::now() + kRestoreInterval;
  for (const auto& channel : GetChannels()) {
    if (!channel->IsBound()) continue;    // Its consumer is about to bind everything anew.
    if (channel->IsBackedUp()) continue;  // The answer would come behind all that the broker is holding back.
    try {
      for (const Binding& binding : channel->GetBindings()) Bind(channel->id, binding);
    } catch (const AmqpException& error) {
      manager.Log(error.what());  // The channel or the link is gone, and recovering that includes a rebind.
    }
  }
}

}  // namespace Quorvale::Corvane::MessageBus
