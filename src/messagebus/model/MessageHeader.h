#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "foundation/errors/ErrorCode.h"
#include "foundation/json/DateTime.h"

namespace Quorvale::Corvane::MessageBus {

inline constexpr const char* kJsonContentType = "application/json";
inline constexpr const char* kBinaryContentType = "application/octet-stream";

namespace HeaderKey {
inline constexpr std::string_view kMessageId = "MessageId";
inline constexpr std::string_view kOrigin = "Origin";
inline constexpr std::string_view kReplyTo = "ReplyTo";
inline constexpr std::string_view kIgnoreResponse = "IgnoreResponse";
inline constexpr std::string_view kErrorCode = "ErrorCode";
inline constexpr std::string_view kErrorInfo = "ErrorInfo";
inline constexpr std::string_view kErrorArgs = "ErrorArgs";
inline constexpr std::string_view kPersistent = "Persistent";
inline constexpr std::string_view kDeliveryTag = "DeliveryTag";
inline constexpr std::string_view kConsumerTag = "ConsumerTag";
}  // namespace HeaderKey

/// Everything of a message but its body. A plain value. An absent header reads as the empty text, false or 0.
struct MessageHeader {
  MessageHeader() = default;
  /// A finalised header for a message of that name to that destination.
  MessageHeader(std::string_view type, std::string_view contentType, std::string_view routingPrefix);

  /// "Corvane.prefix.type", or "Corvane.type" for an empty prefix.
  static std::string BuildRoutingKey(std::string_view routingPrefix, std::string_view type);
  static std::string ErrorArgsKey(std::string_view index);

  /// Gives the message an identifier and a correlation identifier where it has none, and renews its timestamp.
  void Finalize();

  const std::string& Get(std::string_view key) const;
  void Set(std::string_view key, std::string value);
  void Erase(std::string_view key);

  const std::string& GetMessageId() const { return Get(HeaderKey::kMessageId); }
  void SetMessageId(std::string id) { Set(HeaderKey::kMessageId, std::move(id)); }
  const std::string& GetOrigin() const { return Get(HeaderKey::kOrigin); }
  void SetOrigin(std::string service) { Set(HeaderKey::kOrigin, std::move(service)); }
  const std::string& GetReplyTo() const { return Get(HeaderKey::kReplyTo); }
  void SetReplyTo(std::string queue) { Set(HeaderKey::kReplyTo, std::move(queue)); }
  const std::string& GetConsumerTag() const { return Get(HeaderKey::kConsumerTag); }
  bool GetIgnoreResponse() const;
  void SetIgnoreResponse(bool ignore);
  /// Throws boost::bad_lexical_cast when the header is not an unsigned 32-bit number.
  std::uint32_t GetDeliveryTag() const;
  void SetDeliveryTag(std::uint32_t tag);

  bool HasError() const { return !Get(HeaderKey::kErrorCode).empty(); }
  /// Always reports an error, "Unknown" if need be: ask HasError first.
  MessageError GetError() const;
  void SetError(const MessageError& error);

  /// A summary in one line, for traces.
  std::string ToString() const;

  std::map<std::string, std::string, std::less<>> headers;
  /// The message's name.
  std::string type;
  std::string contentType;
  /// A reply carries its request's.
  std::string correlationId;
  std::string routingKey;
  DateTime timestamp;
};

}  // namespace Quorvale::Corvane::MessageBus
