#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/json/DateTime.h"
#include "foundation/json/Optional.h"

/// The texts of message fields, without white space and the same in every locale. What is unset is written as null.
namespace Quorvale {

std::string BoolToString(bool value);
std::string Int32ToString(std::int32_t value);
std::string Int64ToString(std::int64_t value);

std::string BoolToJson(bool value);
std::string Int32ToJson(std::int32_t value);
std::string Int64ToJson(std::int64_t value);
std::string OptionalStringToJson(const OptionalString& text);
std::string DateTimeToJson(const DateTime& time);
std::string OptionalStringArrayToJson(const Optional<StringList>& list);
/// The entries come in no particular order.
std::string OptionalStringMapToJson(const Optional<StringMap>& map);

/// The texts that `toJson` gives for the items, separated by commas, between the two brackets.
template <class Items, class ToJson>
std::string ItemsToJson(const Optional<Items>& items, char opener, char closer, ToJson toJson) {
  if (!items.hasValue) return "null";
  std::string text(1, opener);
  for (const auto& item : items.value) {
    if (text.size() > 1) text += ',';
    text += toJson(item);
  }
  text += closer;
  return text;
}

}  // namespace Quorvale
