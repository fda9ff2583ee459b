#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "messagebus/concurrency/Locked.h"
#include "messagebus/concurrency/OwnedThread.h"
#include "messagebus/model/Callbacks.h"
#include "messagebus/model/ITraceLogger.h"
#include "messagebus/transport/AmqpConnectionManager.h"

namespace Quorvale::Corvane::MessageBus {

/// Receives deliveries before they are turned into messages.
class IRawEnvelopeHandler {
 public:
  virtual void OnEnvelope(Envelope envelope) = 0;
  virtual ~IRawEnvelopeHandler() = default;
};

inline constexpr std::uint16_t kDefaultPrefetchCount = 100;

struct AmqpConsumerSettings {
  AmqpConsumerSettings(std::string queueName, std::shared_ptr<Interfaces::IMessageSubscriberReceiveCallback> handler)
      : queueName(std::move(queueName)), handler(std::move(handler)) {}

  std::shared_ptr<Interfaces::IMessageSubscriberReceiveCallback> GetHandler() const { return handler; }
  std::shared_ptr<Interfaces::ITraceLogger> GetTraceLogger() const { return traceLogger; }

  std::string queueName;
  std::shared_ptr<Interfaces::IMessageSubscriberReceiveCallback> handler;
  /// Not owned. When set, it gets every delivery in the handler's place.
  IRawEnvelopeHandler* rawHandler = nullptr;
  std::shared_ptr<Interfaces::ITraceLogger> traceLogger;
  /// A queue that is not durable is deleted with its last consumer.
  bool durable = false;
  bool manualAck = false;
  std::uint16_t prefetchCount = kDefaultPrefetchCount;
  /// Null means the default manager.
  std::shared_ptr<AmqpConnectionManager> manager;
};

/// One subscription to one queue, on a channel of its own. Its pump thread hands what arrives to the handler, and its
/// rebind thread declares and binds the queue again whenever the channel asks for that. Any thread may call any
/// operation, but the handler must not destroy the consumer.
class AmqpConsumer {
 public:
  /// Declares the queue, or throws. Deliveries wait until Start.
  explicit AmqpConsumer(const AmqpConsumerSettings& settings);
  ~AmqpConsumer();

  /// Each of these does nothing the second time. After Stop, what has already arrived is still handed over.
  void Start();
  void Stop();
  /// Waits for a handler that is running. None is called afterwards. Only the owner calls this.
  void StopThreads();

  void Bind(const std::vector<std::string>& keyParts);
  void Unbind(const std::vector<std::string>& keyParts);
  void Ack(std::uint32_t deliveryTag);
  void SetTraceLogger(const std::shared_ptr<Interfaces::ITraceLogger>& logger);

  /// Returns at once unless the queue's bindings were lost. Then it waits, until the deadline, for the publisher
  /// connection's reconnect and for the bindings. False when either is still missing.
  bool WaitUntilBound(std::chrono::steady_clock::time_point deadline);
  /// True once messages to the queue may have been lost.
  bool WasInterrupted() const { return channel->WasEverUnbound(); }

  /// Written into every received message. It is empty: the broker's own tags are not kept.
  const std::string consumerTag;

 private:
  struct Tracing {
    std::shared_ptr<Interfaces::ITraceLogger> logger;
    TracePoint rawMessages;
  };

  void PumpThread() noexcept;
  void PumpOnce();
  void HandleEnvelope(const Envelope& envelope);
  void RebindThread() noexcept;
  void RedeclareAndRebind();
  void DeclareQueue();

  const std::string queueName;
  const bool durable;
  const bool manualAck;
  const std::shared_ptr<Interfaces::IMessageSubscriberReceiveCallback> handler;
  IRawEnvelopeHandler* const rawHandler;
  const std::shared_ptr<AmqpConnectionManager> manager;
  std::shared_ptr<AmqpChannel> channel;
  Locked<std::shared_ptr<const Tracing>> tracing;

  std::atomic<bool> listening = false;
  CountingSemaphore pumpWake;  // Lets the pump thread begin.
  std::stop_source stop;
  OwnedThread rebindThread;
  OwnedThread pumpThread;
};

}  // namespace Quorvale::Corvane::MessageBus
