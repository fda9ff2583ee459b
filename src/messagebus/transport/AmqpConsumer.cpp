#include "messagebus/transport/AmqpConsumer.h"

#include <iostream>

#include "messagebus/transport/AmqpConsumerConnection.h"
#include "messagebus/transport/WireFormat.h"

namespace Quorvale::Corvane::MessageBus {
namespace {

constexpr std::chrono::milliseconds kPumpInterval(100);
constexpr std::chrono::milliseconds kPauseAfterFailure(100);

}  // namespace

AmqpConsumer::AmqpConsumer(const AmqpConsumerSettings& settings)
    : queueName(settings.queueName),
      durable(settings.durable),
      manualAck(settings.manualAck),
      handler(settings.GetHandler()),
      rawHandler(settings.rawHandler),
      manager(settings.manager ? settings.manager : AmqpConnectionManager::Instance()) {
  SetTraceLogger(settings.GetTraceLogger());
  channel = manager->CreateConsumerChannel();
  try {
    DeclareQueue();
    manager->GetConsumerConnection().SetQos(channel->id, settings.prefetchCount);
    rebindThread = StartThread([this] { RebindThread(); });
    pumpThread = StartThread([this] { PumpThread(); });
  } catch (...) {
    StopThreads();
    throw;
  }
}

AmqpConsumer::~AmqpConsumer() {
  Stop();
  StopThreads();
}

void AmqpConsumer::StopThreads() {
  stop.request_stop();
  channel->Abandon();
  channel->rebind.Release();
  pumpWake.Release();
  pumpThread.reset();
  rebindThread.reset();
}

void AmqpConsumer::Start() {
  if (listening.exchange(true)) return;
  pumpWake.Release();
  manager->GetConsumerConnection().StartConsuming();
}

void AmqpConsumer::Stop() {
  if (listening.exchange(false)) manager->GetConsumerConnection().StopConsuming();
}

void AmqpConsumer::Bind(const std::vector<std::string>& keyParts) {
  manager->BindQueue(*channel, queueName, keyParts, !manualAck);
}

void AmqpConsumer::Unbind(const std::vector<std::string>& keyParts) {
  manager->UnbindQueue(*channel, queueName, keyParts);
}

void AmqpConsumer::Ack(std::uint32_t deliveryTag) { manager->GetConsumerConnection().Ack(channel->id, deliveryTag); }

void AmqpConsumer::SetTraceLogger(const std::shared_ptr<Interfaces::ITraceLogger>& logger) {
  tracing.Set(logger
                  ? std::make_shared<const Tracing>(Tracing{logger, logger->RegisterTracePoint(kRawMessagesTracePoint)})
                  : nullptr);
}

bool AmqpConsumer::WaitUntilBound(std::chrono::steady_clock::time_point deadline) {
  if (channel->IsBound()) return true;
  return manager->WaitForPublisher(deadline) && channel->WaitUntilBound(deadline, manager->GetShutdownToken());
}

void AmqpConsumer::PumpThread() noexcept {
  pumpWake.Acquire();
  while (!stop.stop_requested()) {
    try {
      PumpOnce();
    } catch (...) {
      manager->LogHandlerException();
      channel->rebind.Release();
      SleepUnlessStopped(kPauseAfterFailure, stop.get_token());
    }
  }
}

void AmqpConsumer::PumpOnce() {
  if (const Envelope envelope = channel->PopEnvelope(kPumpInterval)) HandleEnvelope(envelope);
  ResetEvent notice;
  if (channel->TryPopReturn(notice) && handler) handler->OnReturned(notice);
}

void AmqpConsumer::HandleEnvelope(const Envelope& envelope) {
  const std::shared_ptr<const Tracing> trace = tracing.Get();
  if (rawHandler != nullptr) {
    rawHandler->OnEnvelope(envelope);
  } else if (handler) {
    MessageHeader header =
        HeaderFromProperties(ToView(envelope->routing_key), envelope->message.properties, consumerTag);
    header.SetDeliveryTag(static_cast<std::uint32_t>(envelope->delivery_tag));
    if (trace && trace->rawMessages.enabled) {
      trace->logger->LogTracePoint(trace->rawMessages, "MsgRx | " + header.ToString());
    }
    const MessageBody body(envelope, ToView(envelope->message.body));
    handler->OnMessage(std::make_shared<GenericMessage>(std::move(header), body));
  } else if (trace) {
    trace->logger->LogError("No callback defined for " + queueName);
  } else {
    std::cout << "No callback defined, and no tracelogger!" << std::endl;
  }
}

void AmqpConsumer::RebindThread() noexcept {
  for (channel->rebind.Acquire(); !stop.stop_requested(); channel->rebind.Acquire()) {
    try {
      RedeclareAndRebind();
    } catch (const std::exception& error) {
      manager->SetLastError(error);
      // The failure cost the channel or the link, and whichever replaces it asks for a rebind again.
      SleepUnlessStopped(kPauseAfterFailure, stop.get_token());
    }
  }
}

void AmqpConsumer::RedeclareAndRebind() {
  DeclareQueue();
  manager->RebindAll(*channel, !manualAck);
  channel->SetBound(true);
}

void AmqpConsumer::DeclareQueue() { manager->DeclareQueue(*channel, queueName, durable, /*autoDelete=*/!durable); }

}  // namespace Quorvale::Corvane::MessageBus
