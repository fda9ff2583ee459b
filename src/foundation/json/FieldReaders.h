#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "foundation/json/DateTime.h"
#include "foundation/json/JsonValue.h"
#include "foundation/json/Optional.h"

/// Each reader takes the member `key` of `value`, or `value` itself for the empty key, into `field`. A missing member
/// gives the field's empty value, and so does null where the field is Optional. A member of the wrong kind gives false
/// and leaves the field as it was. A value that is not an Object has no members.
namespace Quorvale {

bool JsonGetOptionalString(OptionalString& field, const JsonValue& value, std::string_view key);
/// These two take an integral Number, or a String that holds one in decimal.
bool JsonGetInt32(std::int32_t& field, const JsonValue& value, std::string_view key);
bool JsonGetInt64(std::int64_t& field, const JsonValue& value, std::string_view key);
bool JsonGetBool(bool& field, const JsonValue& value, std::string_view key);
bool JsonGetDateTime(DateTime& field, const JsonValue& value, std::string_view key);
/// These two take strings and nulls as items.
bool ParseOptionalStringArray(Optional<StringList>& field, const JsonValue& value, std::string_view key);
bool ParseOptionalStringMap(Optional<StringMap>& field, const JsonValue& value, std::string_view key);

/// Throws CorvaneException "Failed to parse: " and the name.
[[noreturn]] void ThrowParseError(std::string_view name);
void GetOptionalStringOrThrow(OptionalString& field, const JsonValue& value, std::string_view key);

/// True for "true", "True", "TRUE" and "1" and for nothing else.
bool StringToBool(std::string_view text);
/// A decimal number with an optional sign and nothing around it.
std::optional<std::int32_t> StringToInt32(std::string_view text);

/// The rule of every field that can be unset: a missing member or null empties it, and anything else is for `convert`,
/// which gives a std::optional that is empty when the member does not fit.
template <class Field, class Convert>
bool ReadNullable(Field& field, const JsonValue& value, std::string_view key, Convert convert) {
  const JsonValue* member = key.empty() ? &value : value.FindMember(key);
  if (member == nullptr || member->GetType() == JsonType::Null) {
    field = Field();
    return true;
  }
  auto converted = convert(*member);
  if (converted) field = std::move(*converted);
  return converted.has_value();
}

/// Reads an Array whose every element is taken by `readElement`, a reader like the others here.
template <class Element, class ReadElement>
bool ReadList(Optional<std::vector<Element>>& field, const JsonValue& value, std::string_view key,
              ReadElement readElement) {
  return ReadNullable(field, value, key, [&](const JsonValue& member) -> std::optional<std::vector<Element>> {
    if (member.GetType() != JsonType::Array) return std::nullopt;
    std::vector<Element> list;
    for (const JsonValue& element : member.AsArray()) {
      if (!readElement(list.emplace_back(), element, "")) return std::nullopt;
    }
    return list;
  });
}

}  // namespace Quorvale
