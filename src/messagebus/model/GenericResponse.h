#pragma once

#include <string>

#include "foundation/json/FieldWriters.h"
#include "messagebus/model/GenericMessage.h"
#include "messagebus/model/MessageBase.h"

namespace Quorvale::Corvane::MessageBus {

/// A reply that says only that a request succeeded, or with which error it failed.
class GenericResponse : public ResponseMessage {
 public:
  explicit GenericResponse(const GenericMessage& request, const MessageError& error = {})
      : ResponseMessage("GenericResponse", kJsonContentType, request.GetReplyTo()), RequestName(request.header.type) {
    header.correlationId = request.GetCorrelationId();
    header.SetError(error);
  }

  MessageBody Serialize() const override {
    return MessageBody("{\"RequestName\":" + OptionalStringToJson(RequestName) + '}');
  }

  std::string RequestName;
};

}  // namespace Quorvale::Corvane::MessageBus
