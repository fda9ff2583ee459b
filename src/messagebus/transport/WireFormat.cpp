/*
 * Fills the AMQP client library's property records from a message header and rebuilds a header
 * from received ones. It also words binding keys, return notices and replies. The outgoing
 * direction borrows its texts: OutgoingProperties owns the table of entries, but their characters
 * stay in the header. The incoming direction looks at a property's flag before its value. No state
 * is shared between calls.
 */
#include "messagebus/transport/WireFormat.h"

#include <algorithm>
#include <ctime>
#include <optional>

#include "foundation/json/FieldWriters.h"
#include "messagebus/model/Naming.h"

namespace Quorvale::Corvane::MessageBus {
namespace {

// Gives nothing for the kinds not listed, such as timestamps, floats, nested tables and arrays,
// and the caller then drops the entry. The 8-bit kinds come out as digits and not as a character,
// because std::to_string takes them as int: 65 becomes "65", not "A".
std::optional<std::string> FieldText(const amqp_field_value_t& field) {
  switch (field.kind) {
    case AMQP_FIELD_KIND_UTF8:
    case AMQP_FIELD_KIND_BYTES:
      return std::string(ToView(field.value.bytes));
    case AMQP_FIELD_KIND_BOOLEAN:
      return BoolToString(field.value.boolean != 0);
    case AMQP_FIELD_KIND_I8:
      return std::to_string(field.value.i8);
    case AMQP_FIELD_KIND_U8:
      return std::to_string(field.value.u8);
    case AMQP_FIELD_KIND_I16:
      return std::to_string(field.value.i16);
    case AMQP_FIELD_KIND_U16:
      return std::to_string(field.value.u16);
    case AMQP_FIELD_KIND_I32:
      return std::to_string(field.value.i32);
    case AMQP_FIELD_KIND_U32:
      return std::to_string(field.value.u32);
    case AMQP_FIELD_KIND_I64:
      return std::to_string(field.value.i64);
    case AMQP_FIELD_KIND_U64:
      return std::to_string(field.value.u64);
    default:
      return std::nullopt;
  }
}

// Read as milliseconds, although every publisher sends seconds: peers see it the same way.
DateTime ReceivedTimestamp(std::uint64_t property) {
  // The division drops the remainder: 1,700,000,999 gives 1,700,000 seconds, and a property below
  // 1000 gives the epoch itself.
  return DateTimeFromUnixTime(std::chrono::seconds(static_cast<std::int32_t>(property / 1000)));
}

}  // namespace

// The view borrows the library's memory and is valid only as long as that is. Its length comes
// from the record, so a NUL inside the text is kept, whereas ToBytes stops there.
std::string_view ToView(amqp_bytes_t bytes) {
  return bytes.len == 0 ? "" : std::string_view(static_cast<const char*>(bytes.bytes), bytes.len);
}

OutgoingProperties::OutgoingProperties(const MessageHeader& header) {
  entries.reserve(header.headers.size());
  // Key and value are references into the header, so the entries point at its own strings. Copies
  // made here would be gone after each turn of the loop.
  for (const auto& [key, value] : header.headers) {
    entries.push_back({ToBytes(key), {.kind = AMQP_FIELD_KIND_UTF8, .value = {.bytes = ToBytes(value)}}});
  }
  // The library encodes only the properties whose flag is set, so a field filled in below without
  // its flag would not be sent.
  properties._flags = AMQP_BASIC_CONTENT_TYPE_FLAG | AMQP_BASIC_HEADERS_FLAG | AMQP_BASIC_CORRELATION_ID_FLAG |
                      AMQP_BASIC_TIMESTAMP_FLAG | AMQP_BASIC_TYPE_FLAG;
  properties.content_type = ToBytes(header.contentType);
  // Taken after the last push_back, since a vector that grows may move its entries and leave this
  // pointer dangling.
  properties.headers = {static_cast<int>(entries.size()), entries.data()};
  properties.correlation_id = ToBytes(header.correlationId);
  properties.timestamp = static_cast<std::uint64_t>(std::time(nullptr));
  properties.type = ToBytes(header.type);

  // The key alone asks for persistence, whatever its value.
  if (header.headers.contains(HeaderKey::kPersistent)) {
    properties._flags |= AMQP_BASIC_DELIVERY_MODE_FLAG;
    properties.delivery_mode = AMQP_DELIVERY_PERSISTENT;
  }
}

MessageHeader HeaderFromProperties(std::string_view routingKey, const amqp_basic_properties_t& properties,
                                   const std::string& consumerTag) {
  const auto has = [&properties](amqp_flags_t flag) { return (properties._flags & flag) != 0; };
  MessageHeader header;
  header.routingKey = routingKey;
  if (has(AMQP_BASIC_TYPE_FLAG)) header.type = ToView(properties.type);
  if (has(AMQP_BASIC_CONTENT_TYPE_FLAG)) header.contentType = ToView(properties.content_type);
  if (has(AMQP_BASIC_CORRELATION_ID_FLAG)) header.correlationId = ToView(properties.correlation_id);
  // A missing timestamp counts as 0 and so becomes the Unix epoch.
  header.timestamp = ReceivedTimestamp(has(AMQP_BASIC_TIMESTAMP_FLAG) ? properties.timestamp : 0);

  const bool persistent = has(AMQP_BASIC_DELIVERY_MODE_FLAG) && properties.delivery_mode == AMQP_DELIVERY_PERSISTENT;
  header.Set(HeaderKey::kPersistent, BoolToString(persistent));
  header.Set(HeaderKey::kConsumerTag, consumerTag);
  // With the flag in the condition, the table is not read when the message has none. Its entries
  // are set after the two keys above, in the order received.
  for (int index = 0; has(AMQP_BASIC_HEADERS_FLAG) && index < properties.headers.num_entries; ++index) {
    const amqp_table_entry_t& entry = properties.headers.entries[index];
    if (auto text = FieldText(entry.value)) header.Set(ToView(entry.key), std::move(*text));
  }
  return header;
}

ResetEvent MakeReturnNotice(const std::string& type, const std::string& correlationId) {
  return {correlationId, "Publish failed:  The message with mandatory routing could not be delivered. Message type: " +
                             type + ", correlation id: " + correlationId};
}

std::string MakeBindingKey(const std::vector<std::string>& keyParts) {
  std::string key(kRoutingRoot);
  // The parts "a" and "b" give the root followed by ".a.b", and no parts give the root alone. An
  // empty part still adds its dot.
  for (const std::string& part : keyParts) key.append(".").append(part);
  return key;
}

bool FitShortStrings(ShortTexts texts) {
  // Without a NUL, find returns npos and substr keeps the whole text. So 255 bytes fit and 256 do
  // not, while 300 bytes with a NUL at index 10 count as 10.
  return std::ranges::all_of(
      texts, [](std::string_view text) { return text.substr(0, text.find('\0')).size() <= kLongestShortString; });
}

// Shaped as a failure of the library, so that DescribeReply words it like one and LibraryStatus
// returns AMQP_STATUS_BAD_AMQP_DATA instead of 0.
amqp_rpc_reply_t TooLongReply() { return {AMQP_RESPONSE_LIBRARY_EXCEPTION, {}, AMQP_STATUS_BAD_AMQP_DATA}; }

std::string DescribeReply(const amqp_rpc_reply_t& reply) {
  switch (reply.reply_type) {
    case AMQP_RESPONSE_NONE:
      return "No AMQP Response";
    case AMQP_RESPONSE_NORMAL:
      return "Normal AMQP Response";
    case AMQP_RESPONSE_LIBRARY_EXCEPTION:
      return "AMQP Client Error Code: " + std::to_string(reply.library_error) +
             ". Description: " + amqp_error_string2(reply.library_error);
    case AMQP_RESPONSE_SERVER_EXCEPTION:
      // The id holds the class in its upper 16 bits and the method in the lower ones. A
      // channel.close, class 20 and method 40, is printed as 20 * 65536 + 40 = 1310760.
      return "AMQP Server Exception. Method Id: " + std::to_string(reply.reply.id);
  }
  return "Unknown AMQP reply type. Value: " + std::to_string(reply.reply_type);
}

std::int32_t LibraryStatus(const amqp_rpc_reply_t& reply) {
  // A server exception gives 0 too, so 0 alone does not mean that the call succeeded.
  return reply.reply_type == AMQP_RESPONSE_LIBRARY_EXCEPTION ? reply.library_error : 0;
}

}  // namespace Quorvale::Corvane::MessageBus
