#pragma once

#include <string_view>

#include "foundation/errors/CorvaneException.h"
#include "foundation/json/JsonMembers.h"
#include "messagebus/model/MessageBase.h"

namespace Quorvale {

/// The base of every typed message with a JSON body. `Self` is the message, `Kind` one of the four kinds of
/// MessageBase. A message gives its name as `kName` and its members as JsonMembers.h describes, and has one
/// constructor: from its fields if it is sent, or from a header and a body if it is received.
template <class Self, class Kind>
class JsonMessage : public Kind {
 public:
  Bus::MessageBody Serialize() const override {
    return Bus::MessageBody(MembersToJson(static_cast<const Self&>(*this)));
  }

 protected:
  /// For a message to be sent to a service, or to the queue of whoever is answered.
  explicit JsonMessage(std::string_view destination) : Kind(Self::kName, Bus::kJsonContentType, destination) {}

  /// For a received message, whose constructor goes on to call Parse. The name in the header is not examined.
  explicit JsonMessage(const Bus::MessageHeader& received) : Kind(received) {}

  /// Throws CorvaneException "Failed to parse: " with the message's name when the body is not JSON, or with the key of
  /// the first member that does not fit. A root that is not an object has every member absent.
  void Parse(const Bus::MessageBody& body) {
    JsonValue root;
    if (!root.Parse(body.ToString().c_str())) ThrowParseError(Self::kName);
    if (const auto failedKey = ReadMembers(static_cast<Self&>(*this), root)) ThrowParseError(*failedKey);
  }
};

}  // namespace Quorvale
