#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/json/Optional.h"
#include "messagebus/model/IRoutingSource.h"
#include "messagebus/model/MessageBody.h"
#include "messagebus/model/MessageHeader.h"

namespace Quorvale::Corvane::MessageBus {

/// The root of the typed messages, which derive from one of the four kinds below. A message is a plain value that one
/// thread uses at a time.
class MessageBase : public Interfaces::IRoutingSource {
 public:
  /// For a message to be sent. `routingPrefix` is its destination: a service, or the queue of whoever is answered.
  MessageBase(std::string_view type, std::string_view contentType, std::string_view routingPrefix)
      : header(type, contentType, routingPrefix) {}
  /// For a received message, whose header stays as it arrived.
  explicit MessageBase(MessageHeader received) : header(std::move(received)) {}

  const std::string& GetCorrelationId() const override { return header.correlationId; }
  const std::string& GetReplyTo() const override { return header.GetReplyTo(); }
  virtual MessageBody Serialize() const = 0;
  /// A message whose fields travel as headers writes them here. Publishing calls this after Serialize.
  virtual MessageHeader& GetHeader() { return header; }

  /// Set whenever the key is present, even with an empty value.
  OptionalString GetOptionalHeader(std::string_view key) const;
  /// An unset value erases the key.
  void SetOptionalHeader(std::string_view key, const OptionalString& value);
  bool GetHeaderBool(std::string_view key) const;
  void SetHeaderBool(std::string_view key, bool value);
  /// 0 when absent or empty. Throws boost::bad_lexical_cast for anything but a signed 32-bit number.
  std::int32_t GetHeaderInt(std::string_view key) const;
  void SetHeaderInt(std::string_view key, std::int32_t value);

 protected:
  MessageHeader header;
};

/// Expects a reply.
class RequestMessage : public MessageBase {
 public:
  using MessageBase::MessageBase;
};

/// Goes one way to a named service, and tells it not to answer.
class RoutedMessage : public MessageBase {
 public:
  RoutedMessage(std::string_view type, std::string_view contentType, std::string_view routingPrefix);
  explicit RoutedMessage(MessageHeader received) : MessageBase(std::move(received)) {}
};

class ResponseMessage : public MessageBase {
 public:
  using MessageBase::MessageBase;
};

/// Goes to every subscriber of its name.
class BroadcastMessage : public MessageBase {
 public:
  using MessageBase::MessageBase;
};

}  // namespace Quorvale::Corvane::MessageBus
