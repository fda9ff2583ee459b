#include "messagebus/model/MessageHeader.h"

#include <boost/lexical_cast.hpp>

#include "foundation/errors/ErrorCodeRegistry.h"
#include "foundation/json/FieldReaders.h"
#include "messagebus/model/Naming.h"

namespace Quorvale::Corvane::MessageBus {
namespace {

const std::string kAbsent;

}  // namespace

MessageHeader::MessageHeader(std::string_view type, std::string_view contentType, std::string_view routingPrefix)
    : type(type), contentType(contentType), routingKey(BuildRoutingKey(routingPrefix, type)) {
  Finalize();
}

std::string MessageHeader::BuildRoutingKey(std::string_view routingPrefix, std::string_view type) {
  std::string key;
  key.reserve(kRoutingRoot.size() + routingPrefix.size() + type.size() + 2);
  key.append(kRoutingRoot).append(".");
  if (!routingPrefix.empty()) key.append(routingPrefix).append(".");
  key.append(type);
  return key;
}

std::string MessageHeader::ErrorArgsKey(std::string_view index) {
  return std::string(HeaderKey::kErrorArgs).append(index);
}

void MessageHeader::Finalize() {
  if (GetMessageId().empty()) SetMessageId(MakeMessageId());
  if (correlationId.empty()) correlationId = GetMessageId();
  timestamp = UtcNowInWholeSeconds();
}

const std::string& MessageHeader::Get(std::string_view key) const {
  const auto found = headers.find(key);
  return found != headers.end() ? found->second : kAbsent;
}

void MessageHeader::Set(std::string_view key, std::string value) {
  headers.insert_or_assign(std::string(key), std::move(value));
}

void MessageHeader::Erase(std::string_view key) { headers.erase(std::string(key)); }

bool MessageHeader::GetIgnoreResponse() const { return StringToBool(Get(HeaderKey::kIgnoreResponse)); }

void MessageHeader::SetIgnoreResponse(bool ignore) {
  ignore ? Set(HeaderKey::kIgnoreResponse, "true") : Erase(HeaderKey::kIgnoreResponse);
}

std::uint32_t MessageHeader::GetDeliveryTag() const {
  const std::string& text = Get(HeaderKey::kDeliveryTag);
  if (text.starts_with('-')) throw boost::bad_lexical_cast();  // The cast would wrap it.
  return text.empty() ? 0 : boost::lexical_cast<std::uint32_t>(text);
}

void MessageHeader::SetDeliveryTag(std::uint32_t tag) { Set(HeaderKey::kDeliveryTag, std::to_string(tag)); }

MessageError MessageHeader::GetError() const {
  MessageError error;
  error.code = ErrorCodeRegistry::Lookup(HasError() ? Get(HeaderKey::kErrorCode) : ErrorCodeRegistry::kUnknown);
  error.info = Get(HeaderKey::kErrorInfo);
  error.isError = true;
  while (true) {
    const std::string& argument = Get(ErrorArgsKey(std::to_string(error.args.size())));
    if (argument.empty()) return error;
    error.args.push_back(argument);
  }
}

void MessageHeader::SetError(const MessageError& error) {
  if (!error.isError) {
    Erase(HeaderKey::kErrorCode);
    return;
  }
  Set(HeaderKey::kErrorCode, error.code.GetFullName());
  if (!error.info.empty()) Set(HeaderKey::kErrorInfo, error.info);
  for (std::size_t index = 0; index < error.args.size(); ++index) {
    Set(ErrorArgsKey(std::to_string(index)), error.args[index]);
  }
}

std::string MessageHeader::ToString() const {
  return "Id=" + ShortenId(GetMessageId()) + " | Type=" + type + " | Routing=" + routingKey +
         " | Origin=" + GetOrigin() + " | Corr=" + ShortenId(correlationId) + " | ";
}

}  // namespace Quorvale::Corvane::MessageBus
