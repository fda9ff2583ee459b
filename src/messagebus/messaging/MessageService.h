#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "messagebus/messaging/MessagePublisher.h"
#include "messagebus/messaging/MessageSubscriber.h"
#include "messagebus/model/Naming.h"

namespace Quorvale::Corvane::MessageBus {

struct MessageServiceSettings {
  std::string serviceName{kModuleName};
  std::uint32_t requestTimeoutMs = 10000;
  /// Empty means a fresh one.
  std::string instanceId;
  /// Null means the default manager.
  std::shared_ptr<AmqpConnectionManager> connectionManager;
  /// Not owned, and used as it is. Null makes the service build its own.
  const MessageSubscriberBuilder* subscriberBuilder = nullptr;
  /// For a builder of the service's own.
  bool startConsuming = true;
};

/// The bus client of one service, with the queue "<serviceName>_<instanceId>". Any thread may call any operation, and
/// all that publish throw AmqpException when they cannot.
class MessageService {
 public:
  using Timeout = std::optional<std::chrono::milliseconds>;

  /// Connects if the manager has not yet, and declares and binds the queue; or throws.
  explicit MessageService(const MessageServiceSettings& settings = {});

  std::string GetQueueName() const { return MakeQueueName(serviceName, instanceId); }
  MessageSubscriber& GetSubscriber() { return subscriber; }

  /// Throws CorvaneException when none is set.
  std::shared_ptr<Interfaces::ITraceLogger> GetTraceLogger() const;
  void SetTraceLogger(const std::shared_ptr<Interfaces::ITraceLogger>& logger);

  /// Neither of these two may be called once the service is gone.
  std::shared_ptr<Interfaces::IPublishCallback> GetPublishCallback() const { return publisher.GetCallback(); }
  std::shared_ptr<Interfaces::IRegisterBroadcastCallback> GetRegisterBroadcastCallback() const {
    return registerBroadcastCallback;
  }

  /// Tells the receiver not to answer. Nobody learns of it when there is no receiver.
  void Publish(MessageBase& message);

  /// Returns the reply, which may carry an error, or null when none came in time. Throws AmqpException at once when
  /// nobody receives the request, and CorvaneException when its correlation identifier is already being waited for.
  std::shared_ptr<GenericMessage> SendRequest(MessageBase& message, Timeout timeout = {});
  /// The same for a message that would otherwise tell its receiver not to answer.
  std::shared_ptr<GenericMessage> SendRoutedMessage(MessageBase& message, Timeout timeout = {});

  /// Answers with a GenericResponse, unless the request asked not to be answered.
  void SendResponse(const GenericMessage& request, const MessageError& error = {});

  /// Who is offered a message that reaches the default callback, in this order. It is logged when none takes it.
  /// The plain pointers are not owned.
  ThreadSafeMap<std::string, Interfaces::IResponseCallback*> responseCallbacks;
  Locked<Interfaces::IResponseCallback*> defaultResponseCallback;
  Locked<std::shared_ptr<Interfaces::IBroadcastCallback>> defaultBroadcastCallback;

 private:
  class MessageServiceRegisterBroadcastCallback;
  class MessageServiceResponseCallback;
  class MessageServiceBroadcastCallback;

  MessagePublisherSettings MakePublisherSettings() const;
  MessageSubscriberBuilder MakeSubscriberBuilder(const MessageServiceSettings& settings);
  using Clock = std::chrono::steady_clock;

  void LogError(const std::string& text) const;

  const std::string serviceName;
  const std::string instanceId;
  const std::chrono::milliseconds requestTimeout;
  const std::shared_ptr<AmqpConnectionManager> connectionManager;
  const std::shared_ptr<Interfaces::IRegisterBroadcastCallback> registerBroadcastCallback;
  Locked<std::shared_ptr<Interfaces::ITraceLogger>> traceLogger;
  MessagePublisher publisher;
  MessageSubscriber subscriber;  // Last, so that its callbacks have ended before anything else is destroyed.
};

}  // namespace Quorvale::Corvane::MessageBus
