#include "messagebus/model/MessageBase.h"

#include <boost/lexical_cast.hpp>

#include "foundation/json/FieldReaders.h"
#include "foundation/json/FieldWriters.h"

namespace Quorvale::Corvane::MessageBus {

OptionalString MessageBase::GetOptionalHeader(std::string_view key) const {
  return header.headers.contains(key) ? header.Get(key) : OptionalString();
}

void MessageBase::SetOptionalHeader(std::string_view key, const OptionalString& value) {
  value.hasValue ? header.Set(key, value.value) : header.Erase(key);
}

bool MessageBase::GetHeaderBool(std::string_view key) const { return StringToBool(header.Get(key)); }

void MessageBase::SetHeaderBool(std::string_view key, bool value) { header.Set(key, value ? "True" : "False"); }

std::int32_t MessageBase::GetHeaderInt(std::string_view key) const {
  const std::string& text = header.Get(key);
  return text.empty() ? 0 : boost::lexical_cast<std::int32_t>(text);
}

void MessageBase::SetHeaderInt(std::string_view key, std::int32_t value) { header.Set(key, Int32ToString(value)); }

RoutedMessage::RoutedMessage(std::string_view type, std::string_view contentType, std::string_view routingPrefix)
    : MessageBase(type, contentType, routingPrefix) {
  header.SetIgnoreResponse(true);
}

}  // namespace Quorvale::Corvane::MessageBus
