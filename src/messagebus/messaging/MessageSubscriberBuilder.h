#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "messagebus/transport/AmqpConsumer.h"

namespace Quorvale::Corvane::MessageBus {

/// The settings of a MessageSubscriber.
struct MessageSubscriberBuilder {
  explicit MessageSubscriberBuilder(std::string queueName) : queueName(std::move(queueName)) {}

  std::shared_ptr<Interfaces::IBroadcastCallback> GetDefaultCallback() const { return defaultCallback; }
  void SetDefaultCallback(std::shared_ptr<Interfaces::IBroadcastCallback> callback) {
    defaultCallback = std::move(callback);
  }

  std::string queueName;
  std::int32_t consumerCount = 1;
  std::int32_t dispatchQueueSize = 100;
  /// With 1, callbacks run on the consumers' pump threads and there are no workers.
  std::int32_t workerThreadCount = 1;
  std::uint16_t prefetchCount = kDefaultPrefetchCount;
  bool startConsuming = true;
  /// Binds "Corvane.<queue>.#", under which replies come.
  bool bindOwnQueue = true;
  /// The age at which a correlation callback is dropped, and the least time between two purges.
  std::uint32_t callbackTimeoutMs = 21600000;
  bool durable = false;
  bool manualAck = false;
  bool unbindOnDestroy = false;
  std::shared_ptr<Interfaces::ITraceLogger> traceLogger;
  /// Gets the messages that nothing else takes.
  std::shared_ptr<Interfaces::IBroadcastCallback> defaultCallback;
  /// Null means the default manager.
  std::shared_ptr<AmqpConnectionManager> connectionManager;
};

}  // namespace Quorvale::Corvane::MessageBus
