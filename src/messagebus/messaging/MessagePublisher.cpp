#include "messagebus/messaging/MessagePublisher.h"

namespace Quorvale::Corvane::MessageBus {
namespace {

class PublishMessageCallback final : public Interfaces::IPublishCallback {
 public:
  explicit PublishMessageCallback(MessagePublisher& publisher) : publisher(publisher) {}

  void Publish(MessageBase& message, bool mandatory) override {
    const MessageBody body = message.Serialize();
    publisher.PublishRaw(message.GetHeader(), body, mandatory);
  }

 private:
  MessagePublisher& publisher;
};

}  // namespace

MessagePublisher::MessagePublisher(const MessagePublisherSettings& settings)
    : connectionManager(settings.connectionManager ? settings.connectionManager : AmqpConnectionManager::Instance()),
      defaultOrigin(settings.GetServiceName()),
      defaultReplyTo(settings.queueName),
      channel(connectionManager->CreatePublisherChannel()),
      traceLogger(settings.traceLogger),
      rawMessagesTracePoint(traceLogger != nullptr ? traceLogger->RegisterTracePoint(kRawMessagesTracePoint)
                                                   : TracePoint()),
      callback(std::make_shared<PublishMessageCallback>(*this)) {}

void MessagePublisher::PublishRaw(MessageHeader& header, const MessageBody& body, bool mandatory) {
  Complete(header);
  connectionManager->Publish(*channel, header, body, mandatory);
  Summarise(header);
}

bool MessagePublisher::PublishBefore(MessageBase& message, bool mandatory,
                                     std::chrono::steady_clock::time_point deadline) {
  const MessageBody body = message.Serialize();
  MessageHeader& header = message.GetHeader();
  Complete(header);
  if (!connectionManager->PublishBefore(*channel, header, body, mandatory, deadline)) return false;
  Summarise(header);
  return true;
}

void MessagePublisher::Complete(MessageHeader& header) const {
  if (header.GetReplyTo().empty()) header.SetReplyTo(defaultReplyTo);
  if (header.GetOrigin().empty()) header.SetOrigin(defaultOrigin);
  header.Finalize();
}

void MessagePublisher::Summarise(const MessageHeader& header) const {
  if (rawMessagesTracePoint.enabled) traceLogger->LogTracePoint(rawMessagesTracePoint, "MsgTx | " + header.ToString());
}

}  // namespace Quorvale::Corvane::MessageBus
