#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "messagebus/concurrency/BlockingCollection.h"
#include "messagebus/concurrency/ThreadSafeMap.h"
#include "messagebus/messaging/MessageSubscriberBuilder.h"

namespace Quorvale::Corvane::MessageBus {

using ReplyQueue = SharedQueue<std::shared_ptr<GenericMessage>>;

/// A requester that waits for its reply.
struct SynchCallbackInfo {
  std::shared_ptr<ReplyQueue> queue;
};

struct CorrIdCallbackInfo {
  std::shared_ptr<Interfaces::IResponseCallback> callback;
  std::uint64_t context = 0;
  std::chrono::steady_clock::time_point registeredAt;
};

struct MessageNameCallbackInfo {
  std::shared_ptr<Interfaces::IBroadcastCallback> callback;
  /// Under manual acknowledgement, the callback acknowledges for itself.
  bool noAutoAck = false;
};

/// The receiving side of one queue. A message goes to the first of these that exists: the waiter for its correlation
/// identifier, the callback for that identifier, the callback for its name, the default callback.
/// Any thread may call any operation, but a callback must not destroy the subscriber.
class MessageSubscriber {
 public:
  /// Declares and binds the queue, or throws.
  explicit MessageSubscriber(const MessageSubscriberBuilder& builder);
  /// Waits for callbacks that are running. None is called afterwards.
  ~MessageSubscriber() { Shutdown(); }

  void Start();
  void Stop();
  void BindKeys(const std::vector<std::string>& keyParts);
  void UnbindKeys(const std::vector<std::string>& keyParts);
  void Ack(const std::string& consumerTag, std::uint32_t deliveryTag);
  void SetTraceLogger(const std::shared_ptr<Interfaces::ITraceLogger>& logger);

  /// The first callback for a name stays. Nothing is bound: the messages must reach the queue by some other binding.
  void RegisterMessageNameCallback(const std::string& name, std::shared_ptr<Interfaces::IBroadcastCallback> callback);

  /// As for AmqpConsumer, with one deadline for all of them.
  bool WaitUntilBound(std::chrono::steady_clock::time_point deadline);
  bool WasInterrupted() const;

  /// By correlation identifier. Who added a waiter removes it, unless a return notice for it came first.
  ThreadSafeMap<std::string, SynchCallbackInfo> waiters;
  /// By correlation identifier. An entry goes with its first message, with a return notice, or with age.
  ThreadSafeMap<std::string, CorrIdCallbackInfo> correlationIdCallbacks;

 private:
  class MessageSubscriberReceiveCallback;

  void Init(const MessageSubscriberBuilder& builder);
  std::unique_ptr<AmqpConsumer> CreateConsumer(const MessageSubscriberBuilder& builder);
  void Shutdown() noexcept;
  void WorkerThread() noexcept;
  void Dispatch(const std::shared_ptr<GenericMessage>& message);
  void ReportUnhandled(const GenericMessage& message);
  void PurgeCorrelationIdCallbacks();

  const std::string queueName;
  const bool manualAck;
  const std::chrono::milliseconds callbackTimeout;
  const std::shared_ptr<Interfaces::IBroadcastCallback> defaultCallback;
  const std::shared_ptr<AmqpConnectionManager> connectionManager;
  bool unbindOnDestroy = false;
  Locked<std::shared_ptr<Interfaces::ITraceLogger>> traceLogger;
  TracePoint unhandledMessageTracePoint;
  ThreadSafeMap<std::string, MessageNameCallbackInfo> messageNameCallbacks;
  std::atomic<std::chrono::steady_clock::time_point> lastPurge = std::chrono::steady_clock::now();

  /// Only with workers. A null message ends the worker that takes it.
  std::unique_ptr<BlockingCollection<std::shared_ptr<GenericMessage>>> dispatchQueue;
  std::vector<OwnedThread> workers;
  std::vector<std::unique_ptr<AmqpConsumer>> consumers;
};

}  // namespace Quorvale::Corvane::MessageBus
