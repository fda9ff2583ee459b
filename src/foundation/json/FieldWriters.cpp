#include "foundation/json/FieldWriters.h"

#include "foundation/json/JsonEscape.h"

namespace Quorvale {

std::string BoolToString(bool value) { return value ? "true" : "false"; }

std::string Int32ToString(std::int32_t value) { return std::to_string(value); }

std::string Int64ToString(std::int64_t value) { return std::to_string(value); }

std::string BoolToJson(bool value) { return BoolToString(value); }

std::string Int32ToJson(std::int32_t value) { return Int32ToString(value); }

std::string Int64ToJson(std::int64_t value) { return Int64ToString(value); }

std::string OptionalStringToJson(const OptionalString& text) {
  if (!text.hasValue) return "null";
  std::string json;
  json.reserve(text.value.size() + 2);
  JsonWriteString(json, text.value);
  return json;
}

std::string DateTimeToJson(const DateTime& time) { return '"' + DateTimeToString(time) + '"'; }

std::string OptionalStringArrayToJson(const Optional<StringList>& list) {
  return ItemsToJson(list, '[', ']', OptionalStringToJson);
}

std::string OptionalStringMapToJson(const Optional<StringMap>& map) {
  return ItemsToJson(map, '{', '}', [](const StringMap::value_type& entry) {
    return OptionalStringToJson(entry.first) + ':' + OptionalStringToJson(entry.second);
  });
}

}  // namespace Quorvale
