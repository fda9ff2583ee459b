#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "messagebus/model/IRoutingSource.h"
#include "messagebus/model/MessageBody.h"
#include "messagebus/model/MessageHeader.h"

namespace Quorvale::Corvane::MessageBus {

/// A received message, before its receiver parses it. It is held by shared pointer and only read.
class GenericMessage : public Interfaces::IRoutingSource {
 public:
  GenericMessage(MessageHeader header, MessageBody body) : header(std::move(header)), body(std::move(body)) {}
  /// Copies the bytes.
  GenericMessage(MessageHeader header, const char* bytes, std::size_t length)
      : GenericMessage(std::move(header), MessageBody(bytes, length)) {}

  const std::string& GetCorrelationId() const override { return header.correlationId; }
  const std::string& GetReplyTo() const override { return header.GetReplyTo(); }
  MessageError GetError() const { return header.GetError(); }

  MessageHeader header;
  MessageBody body;
};

}  // namespace Quorvale::Corvane::MessageBus
