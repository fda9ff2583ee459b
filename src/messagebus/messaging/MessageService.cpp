#include "messagebus/messaging/MessageService.h"

#include <algorithm>

#include "messagebus/model/GenericResponse.h"
#include "messagebus/transport/AmqpException.h"

namespace Quorvale::Corvane::MessageBus {
namespace {

// A requester's entry in the subscriber's table of waiters.
class Waiter {
 public:
  Waiter(MessageSubscriber& subscriber, std::string id) : subscriber(subscriber), correlationId(std::move(id)) {
    if (!subscriber.waiters.AddIfAbsent(correlationId, {queue})) {
      throw CorvaneException("A request is already waiting for the correlation id " + correlationId, Failure::kGeneral);
    }
  }
  Waiter(const Waiter&) = delete;
  Waiter& operator=(const Waiter&) = delete;
  // A return notice may have removed this waiter already, and somebody else may wait for the id by now.
  ~Waiter() {
    subscriber.waiters.RemoveIf(correlationId, [this](const SynchCallbackInfo& entry) { return entry.queue == queue; });
  }

  std::shared_ptr<GenericMessage> WaitForResponse(std::chrono::steady_clock::time_point deadline) {
    const auto timeout = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    try {
      std::shared_ptr<GenericMessage> reply;
      queue->Pop(std::max(timeout, std::chrono::milliseconds::zero()), reply);
      return reply;
    } catch (const CorvaneException& returned) {
      throw AmqpException(returned.what(), Failure::kUnroutable, 0);
    }
  }

 private:
  MessageSubscriber& subscriber;
  const std::string correlationId;
  const std::shared_ptr<ReplyQueue> queue = std::make_shared<ReplyQueue>();
};

}  // namespace

class MessageService::MessageServiceRegisterBroadcastCallback final : public Interfaces::IRegisterBroadcastCallback {
 public:
  explicit MessageServiceRegisterBroadcastCallback(MessageService& service) : service(service) {}

  // The callback comes first, so that it is there for the first message that the binding brings.
  void Register(std::string messageName, std::shared_ptr<Interfaces::IBroadcastCallback> callback) override {
    service.subscriber.RegisterMessageNameCallback(messageName, std::move(callback));
    service.subscriber.BindKeys({messageName});
  }

 private:
  MessageService& service;
};

class MessageService::MessageServiceResponseCallback final : public Interfaces::IResponseCallback {
 public:
  explicit MessageServiceResponseCallback(MessageService& service) : service(service) {}

  void OnResponse(std::shared_ptr<GenericMessage> message, std::uint64_t context) override {
    if (IResponseCallback* byName = nullptr; service.responseCallbacks.TryGet(message->header.type, byName)) {
      if (byName != nullptr) byName->OnResponse(message, context);
    } else if (IResponseCallback* byDefault = service.defaultResponseCallback.Get(); byDefault && context != 0) {
      byDefault->OnResponse(message, context);
    } else if (const auto broadcast = service.defaultBroadcastCallback.Get()) {
      broadcast->OnBroadcast(message);
    } else {
      service.LogError("No callback registered for response | " + message->header.type);
    }
  }

 private:
  MessageService& service;
};

class MessageService::MessageServiceBroadcastCallback final : public Interfaces::IBroadcastCallback {
 public:
  explicit MessageServiceBroadcastCallback(MessageService& service) : responses(service) {}

  void OnBroadcast(std::shared_ptr<GenericMessage> message) override { responses.OnResponse(std::move(message), 0); }

 private:
  MessageServiceResponseCallback responses;
};

MessageService::MessageService(const MessageServiceSettings& settings)
    : serviceName(settings.serviceName),
      instanceId(settings.instanceId.empty() ? MakeShortId() : settings.instanceId),
      requestTimeout(settings.requestTimeoutMs),
      connectionManager(settings.connectionManager ? settings.connectionManager : AmqpConnectionManager::Instance()),
      registerBroadcastCallback(std::make_shared<MessageServiceRegisterBroadcastCallback>(*this)),
      publisher(MakePublisherSettings()),
      subscriber(settings.subscriberBuilder != nullptr ? *settings.subscriberBuilder
                                                       : MakeSubscriberBuilder(settings)) {}

MessagePublisherSettings MessageService::MakePublisherSettings() const {
  MessagePublisherSettings settings(serviceName);
  settings.queueName = GetQueueName();
  settings.connectionManager = connectionManager;
  return settings;
}

MessageSubscriberBuilder MessageService::MakeSubscriberBuilder(const MessageServiceSettings& settings) {
  MessageSubscriberBuilder builder(GetQueueName());
  builder.connectionManager = connectionManager;
  builder.unbindOnDestroy = true;
  builder.startConsuming = settings.startConsuming;
  builder.SetDefaultCallback(std::make_shared<MessageServiceBroadcastCallback>(*this));
  return builder;
}

std::shared_ptr<Interfaces::ITraceLogger> MessageService::GetTraceLogger() const {
  auto logger = traceLogger.Get();
  if (!logger) throw CorvaneException("InvalidOperationException: No TraceLogger Set", Failure::kGeneral);
  return logger;
}

void MessageService::SetTraceLogger(const std::shared_ptr<Interfaces::ITraceLogger>& logger) {
  traceLogger.Set(logger);
  subscriber.SetTraceLogger(logger);
}

void MessageService::Publish(MessageBase& message) {
  message.GetHeader().SetIgnoreResponse(true);
  publisher.GetCallback()->Publish(message, /*mandatory=*/false);
}

// The time-out bounds every wait of the request, for the links to come back as much as for the reply. A request whose
// links are not back in time is not sent at all, so nobody failed to respond to it.
std::shared_ptr<GenericMessage> MessageService::SendRequest(MessageBase& message, Timeout timeout) {
  const Clock::time_point deadline = Clock::now() + timeout.value_or(requestTimeout);
  // After a reconnect the request could otherwise be answered before there is a queue for the answer.
  if (!subscriber.WaitUntilBound(deadline)) return nullptr;
  Waiter waiter(subscriber, message.GetCorrelationId());
  if (!publisher.PublishBefore(message, /*mandatory=*/true, deadline)) return nullptr;
  auto reply = waiter.WaitForResponse(deadline);
  if (!reply) {
    LogError("Service did not respond | " + message.GetHeader().routingKey);
    // Silence is the only sign of a reply queue that is no longer bound, and of a link that died without a word.
    connectionManager->DoubtBindings();
    connectionManager->DoubtPublisherLink();
  }
  return reply;
}

std::shared_ptr<GenericMessage> MessageService::SendRoutedMessage(MessageBase& message, Timeout timeout) {
  message.GetHeader().SetIgnoreResponse(false);
  return SendRequest(message, timeout);
}

void MessageService::SendResponse(const GenericMessage& request, const MessageError& error) {
  if (!request.header.GetIgnoreResponse()) {
    GenericResponse response(request, error);
    publisher.GetCallback()->Publish(response, /*mandatory=*/false);
  } else if (error.isError) {
    LogError("Routed Message had error but response was ignored | " + request.header.type + " from " +
             request.header.GetOrigin() + " | Error: " + error.ToString());
  }
}

void MessageService::LogError(const std::string& text) const {
  if (const auto logger = traceLogger.Get()) logger->LogError(text);
}

}  // namespace Quorvale::Corvane::MessageBus
