#include "messagebus/messaging/MessageSubscriber.h"

#include <algorithm>

namespace Quorvale::Corvane::MessageBus {

class MessageSubscriber::MessageSubscriberReceiveCallback final : public Interfaces::IMessageSubscriberReceiveCallback {
 public:
  explicit MessageSubscriberReceiveCallback(MessageSubscriber& subscriber) : subscriber(subscriber) {}

  void OnMessage(std::shared_ptr<GenericMessage> message) override {
    if (SynchCallbackInfo waiter; subscriber.waiters.TryGet(message->GetCorrelationId(), waiter)) {
      waiter.queue->TryPush(std::move(message));
    } else if (subscriber.dispatchQueue) {
      subscriber.dispatchQueue->Add(message);
    } else {
      subscriber.Dispatch(message);
    }
  }

  // The waiter leaves the table with its notice, so that a later message with its id is dispatched like any other.
  void OnReturned(const ResetEvent& notice) override {
    if (SynchCallbackInfo waiter; subscriber.waiters.TryGetAndRemove(notice.correlationId, waiter)) {
      waiter.queue->SetError(notice.text);
    } else {
      subscriber.correlationIdCallbacks.Remove(notice.correlationId);
    }
  }

 private:
  MessageSubscriber& subscriber;
};

MessageSubscriber::MessageSubscriber(const MessageSubscriberBuilder& builder)
    : queueName(builder.queueName),
      manualAck(builder.manualAck),
      callbackTimeout(builder.callbackTimeoutMs),
      defaultCallback(builder.GetDefaultCallback()),
      connectionManager(builder.connectionManager ? builder.connectionManager : AmqpConnectionManager::Instance()) {
  try {
    Init(builder);
  } catch (...) {
    Shutdown();
    throw;
  }
}

void MessageSubscriber::Init(const MessageSubscriberBuilder& builder) {
  traceLogger.Set(builder.traceLogger);
  if (builder.traceLogger) unhandledMessageTracePoint = builder.traceLogger->RegisterTracePoint("UnhandledMessage");
  if (builder.workerThreadCount > 1) {
    dispatchQueue = std::make_unique<BlockingCollection<std::shared_ptr<GenericMessage>>>(builder.dispatchQueueSize);
    workers.reserve(static_cast<std::size_t>(builder.workerThreadCount));
    while (std::ssize(workers) < builder.workerThreadCount) workers.push_back(StartThread([this] { WorkerThread(); }));
  }
  while (std::ssize(consumers) < builder.consumerCount) consumers.push_back(CreateConsumer(builder));
  if (builder.bindOwnQueue) {
    BindKeys({queueName, "#"});
    unbindOnDestroy = builder.unbindOnDestroy;
  }
  if (builder.startConsuming) Start();
}

std::unique_ptr<AmqpConsumer> MessageSubscriber::CreateConsumer(const MessageSubscriberBuilder& builder) {
  AmqpConsumerSettings settings(queueName, std::make_shared<MessageSubscriberReceiveCallback>(*this));
  settings.durable = builder.durable;
  settings.manualAck = builder.manualAck;
  settings.prefetchCount = builder.prefetchCount;
  settings.traceLogger = builder.traceLogger;
  settings.manager = connectionManager;
  return std::make_unique<AmqpConsumer>(settings);
}

// The unbinding goes first: it is a call to the broker, and only the consumer connection's threads, which the last
// stop ends, can break it off when it stalls.
void MessageSubscriber::Shutdown() noexcept {
  try {
    if (unbindOnDestroy) UnbindKeys({queueName, "#"});
  } catch (const std::exception&) {
    // The broker is out of reach, and drops the binding with the queue.
  }
  Stop();
  for (std::size_t count = workers.size(); count > 0; --count) dispatchQueue->Add(nullptr);
  workers.clear();

  // A callback on one consumer's thread may acknowledge through the list, so none leaves it while a thread runs.
  for (const auto& consumer : consumers) consumer->StopThreads();
  consumers.clear();
}

void MessageSubscriber::Start() {
  for (const auto& consumer : consumers) consumer->Start();
}

void MessageSubscriber::Stop() {
  for (const auto& consumer : consumers) consumer->Stop();
}

void MessageSubscriber::BindKeys(const std::vector<std::string>& keyParts) {
  for (const auto& consumer : consumers) consumer->Bind(keyParts);
}

void MessageSubscriber::UnbindKeys(const std::vector<std::string>& keyParts) {
  for (const auto& consumer : consumers) consumer->Unbind(keyParts);
}

void MessageSubscriber::Ack(const std::string& consumerTag, std::uint32_t deliveryTag) {
  const auto owner = std::ranges::find(consumers, consumerTag, &AmqpConsumer::consumerTag);
  if (owner != consumers.end()) (*owner)->Ack(deliveryTag);
}

void MessageSubscriber::SetTraceLogger(const std::shared_ptr<Interfaces::ITraceLogger>& logger) {
  traceLogger.Set(logger);
  for (const auto& consumer : consumers) consumer->SetTraceLogger(logger);
}

void MessageSubscriber::RegisterMessageNameCallback(const std::string& name,
                                                    std::shared_ptr<Interfaces::IBroadcastCallback> callback) {
  if (messageNameCallbacks.AddIfAbsent(name, {std::move(callback)})) return;
  if (const auto logger = traceLogger.Get()) {
    logger->LogError("Failed to add register message name callback | " + queueName + " | " + name);
  }
}

bool MessageSubscriber::WaitUntilBound(std::chrono::steady_clock::time_point deadline) {
  return std::ranges::all_of(consumers,
                             [deadline](const auto& consumer) { return consumer->WaitUntilBound(deadline); });
}

bool MessageSubscriber::WasInterrupted() const { return std::ranges::any_of(consumers, &AmqpConsumer::WasInterrupted); }

void MessageSubscriber::WorkerThread() noexcept {
  while (true) {
    try {
      const std::shared_ptr<GenericMessage> message = dispatchQueue->Take();
      if (!message) return;
      Dispatch(message);
    } catch (...) {
      connectionManager->LogHandlerException();
    }
  }
}

void MessageSubscriber::Dispatch(const std::shared_ptr<GenericMessage>& message) {
  const MessageHeader& header = message->header;
  if (CorrIdCallbackInfo byId; correlationIdCallbacks.TryGetAndRemove(header.correlationId, byId)) {
    byId.callback->OnResponse(message, byId.context);
  } else if (MessageNameCallbackInfo byName; messageNameCallbacks.TryGet(header.type, byName)) {
    if (manualAck && !byName.noAutoAck) Ack(header.GetConsumerTag(), header.GetDeliveryTag());
    if (byName.callback) byName.callback->OnBroadcast(message);
  } else if (defaultCallback) {
    defaultCallback->OnBroadcast(message);
  } else {
    ReportUnhandled(*message);
  }
  PurgeCorrelationIdCallbacks();
}

void MessageSubscriber::ReportUnhandled(const GenericMessage& message) {
  const MessageHeader& header = message.header;
  const auto logger = traceLogger.Get();
  if (logger && header.HasError()) {
    logger->LogError("Unhandled message" + header.type + "Origin=" + header.GetOrigin() +
                     " Error=" + message.GetError().ToString());
  } else if (logger && unhandledMessageTracePoint.enabled) {
    logger->LogTracePoint(unhandledMessageTracePoint, header.type);
  } else {
    connectionManager->Log("Unhandled Message: " + header.type);
  }
}

void MessageSubscriber::PurgeCorrelationIdCallbacks() {
  const auto now = std::chrono::steady_clock::now();
  if (now - lastPurge.load() < callbackTimeout) return;
  lastPurge = now;
  const auto logger = traceLogger.Get();
  for (const std::string& id : correlationIdCallbacks.GetKeys()) {
    CorrIdCallbackInfo entry;
    if (!correlationIdCallbacks.TryGet(id, entry) || now - entry.registeredAt < callbackTimeout) continue;
    correlationIdCallbacks.Remove(id);
    if (logger) logger->LogTracePoint(unhandledMessageTracePoint, "Purged CorrelationIdCallback for " + id);
  }
}

}  // namespace Quorvale::Corvane::MessageBus
