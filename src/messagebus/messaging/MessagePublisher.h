#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "messagebus/model/Callbacks.h"
#include "messagebus/model/ITraceLogger.h"
#include "messagebus/transport/AmqpConnectionManager.h"

namespace Quorvale::Corvane::MessageBus {

struct MessagePublisherSettings {
  explicit MessagePublisherSettings(std::string serviceName) : serviceName(std::move(serviceName)) {}

  std::string GetServiceName() const { return serviceName; }

  /// The "Origin" of messages that name none.
  std::string serviceName;
  /// The "ReplyTo" of messages that name none.
  std::string queueName;
  /// Null means the default manager.
  std::shared_ptr<AmqpConnectionManager> connectionManager;
  /// Not owned. When set, it is offered a summary of every message sent.
  Interfaces::ITraceLogger* traceLogger = nullptr;
};

/// Sends the messages of one service, on a channel of its own. Any thread may publish.
class MessagePublisher {
 public:
  /// Connects if the manager has not yet, or throws.
  explicit MessagePublisher(const MessagePublisherSettings& settings);
  MessagePublisher(const MessagePublisher&) = delete;
  MessagePublisher& operator=(const MessagePublisher&) = delete;

  /// Completes the header in place and publishes. Throws AmqpException.
  void PublishRaw(MessageHeader& header, const MessageBody& body, bool mandatory);
  /// Publishes a typed message in the same way, unless `deadline` passes while the link is being reconnected: then it
  /// sends nothing and returns false.
  bool PublishBefore(MessageBase& message, bool mandatory, std::chrono::steady_clock::time_point deadline);

  /// Publishes typed messages. It must not be called once the publisher is gone.
  const std::shared_ptr<Interfaces::IPublishCallback>& GetCallback() const { return callback; }

 private:
  void Complete(MessageHeader& header) const;
  void Summarise(const MessageHeader& header) const;

  const std::shared_ptr<AmqpConnectionManager> connectionManager;
  const std::string defaultOrigin;
  const std::string defaultReplyTo;
  const std::shared_ptr<AmqpChannel> channel;
  Interfaces::ITraceLogger* const traceLogger;
  const TracePoint rawMessagesTracePoint;
  const std::shared_ptr<Interfaces::IPublishCallback> callback;
};

}  // namespace Quorvale::Corvane::MessageBus
