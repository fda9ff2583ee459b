#pragma once

#include <amqp.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "messagebus/concurrency/ResetEvent.h"
#include "messagebus/model/MessageHeader.h"

/// Translates between our records and the AMQP client library's. Nothing here does input or output.
namespace Quorvale::Corvane::MessageBus {

std::string_view ToView(amqp_bytes_t bytes);

/// The text up to its first NUL, without a copy.
inline amqp_bytes_t ToBytes(const std::string& text) { return amqp_cstring_bytes(text.c_str()); }

/// The longest name that the protocol carries: an exchange, a queue, a routing or binding key.
inline constexpr std::size_t kLongestShortString = 255;
/// The texts that a call sends as names, each counted as ToBytes hands it on: up to its first NUL. The library checks
/// their length only while it encodes, and for a publish that is after the start of the message is on the wire.
using ShortTexts = std::initializer_list<std::string_view>;
bool FitShortStrings(ShortTexts texts);
/// The reply that stands for a call refused for a text that does not fit, before anything was sent.
amqp_rpc_reply_t TooLongReply();

/// The AMQP properties under which a message is published now. They point into the header, which must outlive them.
class OutgoingProperties {
 public:
  explicit OutgoingProperties(const MessageHeader& header);
  OutgoingProperties(const OutgoingProperties&) = delete;
  OutgoingProperties& operator=(const OutgoingProperties&) = delete;

  const amqp_basic_properties_t* Get() const { return &properties; }

 private:
  std::vector<amqp_table_entry_t> entries;
  amqp_basic_properties_t properties{};
};

/// The header of a received message. Integers and booleans in its table become texts, and other kinds are left out.
MessageHeader HeaderFromProperties(std::string_view routingKey, const amqp_basic_properties_t& properties,
                                   const std::string& consumerTag);

/// The notice for a mandatory message that reached nobody.
ResetEvent MakeReturnNotice(const std::string& type, const std::string& correlationId);

/// "Corvane" and the parts, joined by dots.
std::string MakeBindingKey(const std::vector<std::string>& keyParts);

std::string DescribeReply(const amqp_rpc_reply_t& reply);

/// 0 unless the library itself failed.
std::int32_t LibraryStatus(const amqp_rpc_reply_t& reply);

}  // namespace Quorvale::Corvane::MessageBus
