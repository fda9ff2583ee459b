#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "messagebus/concurrency/ResetEvent.h"
#include "messagebus/model/GenericMessage.h"
#include "messagebus/model/MessageBase.h"

/// Receivers of messages run on a consumer's pump thread, one message at a time and in the order of arrival. They may
/// publish, but must not wait for a reply on their own service, nor destroy it. What they throw is logged.
namespace Quorvale::Corvane::MessageBus::Interfaces {

/// Receives messages by their name, or those that nobody else takes.
class IBroadcastCallback {
 public:
  virtual void OnBroadcast(std::shared_ptr<GenericMessage> message) = 0;
  virtual ~IBroadcastCallback() = default;
};

/// Receives a message by its correlation identifier, with the context that was registered for it; 0 means none.
class IResponseCallback {
 public:
  virtual void OnResponse(std::shared_ptr<GenericMessage> message, std::uint64_t context) = 0;
  virtual ~IResponseCallback() = default;
};

/// Receives all that a consumer takes off its channel.
class IMessageSubscriberReceiveCallback {
 public:
  virtual void OnMessage(std::shared_ptr<GenericMessage> message) = 0;
  virtual void OnReturned(const ResetEvent& notice) = 0;
  virtual ~IMessageSubscriberReceiveCallback() = default;
};

/// Binds a message name on the bus and hands its messages to a callback. There is no way to withdraw one.
class IRegisterBroadcastCallback {
 public:
  virtual void Register(std::string messageName, std::shared_ptr<IBroadcastCallback> callback) = 0;
  virtual ~IRegisterBroadcastCallback() = default;
};

/// Publishes a message, completing its header in place. A mandatory message that reaches no queue comes back as a
/// return notice. Throws AmqpException when the message cannot be handed to the broker.
class IPublishCallback {
 public:
  virtual void Publish(MessageBase& message, bool mandatory) = 0;
  virtual ~IPublishCallback() = default;
};

}  // namespace Quorvale::Corvane::MessageBus::Interfaces
