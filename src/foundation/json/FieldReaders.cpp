/*
 * Reads typed fields out of parsed JSON. Each reader supplies a conversion that gives an empty
 * optional for a member that does not fit, while ReadNullable finds the member, handles absence
 * and assigns only on success. ReadNotNullable adds the refusal of null, and the list and map
 * readers apply the string reader to their elements.
 */
#include "foundation/json/FieldReaders.h"

#include <boost/lexical_cast/try_lexical_convert.hpp>

#include "foundation/errors/CorvaneException.h"
#include "foundation/json/JsonNumber.h"

namespace Quorvale {
namespace {

// The rule of the fields that cannot be unset.
template <class Field, class Convert>
bool ReadNotNullable(Field& field, const JsonValue& value, std::string_view key, Convert convert) {
  const JsonValue* member = key.empty() ? &value : value.FindMember(key);
  // Null gives false and leaves the field alone, while a missing member goes on to ReadNullable,
  // which resets the field and succeeds.
  return (member == nullptr || member->GetType() != JsonType::Null) && ReadNullable(field, value, key, convert);
}

template <class Integer>
std::optional<Integer> StringToInteger(std::string_view text) {
  Integer number = 0;
  // The whole text must convert and fit the type, so "42" gives 42, but "42x" and, for 32 bits,
  // "3000000000" give nothing.
  if (text.empty() || !boost::conversion::try_lexical_convert(text.data(), text.size(), number)) return std::nullopt;
  return number;
}

template <class Integer>
std::optional<Integer> ToInteger(const JsonValue& member) {
  if (member.GetType() == JsonType::String) return StringToInteger<Integer>(member.AsString());
  // Numbers flagged Int64 or UInt64 are turned away here, so JsonGetInt64 has to take them before
  // it calls this.
  if (member.GetType() != JsonType::Number || member.GetNumberFlags() != JsonNumberFlags::Double) return std::nullopt;
  return ToExactInteger<Integer>(member.AsDouble());
}

}  // namespace

bool JsonGetOptionalString(OptionalString& field, const JsonValue& value, std::string_view key) {
  return ReadNullable(field, value, key, [](const JsonValue& member) {
    return member.GetType() == JsonType::String ? std::optional(member.AsString()) : std::nullopt;
  });
}

bool JsonGetInt32(std::int32_t& field, const JsonValue& value, std::string_view key) {
  return ReadNotNullable(field, value, key, ToInteger<std::int32_t>);
}

bool JsonGetInt64(std::int64_t& field, const JsonValue& value, std::string_view key) {
  return ReadNotNullable(field, value, key, [](const JsonValue& member) -> std::optional<std::int64_t> {
    if (member.GetNumberFlags() == JsonNumberFlags::Int64) return member.AsInt64();
    // The cast keeps the 64 bits, so 18446744073709551615 reads as -1.
    if (member.GetNumberFlags() == JsonNumberFlags::UInt64) return static_cast<std::int64_t>(member.AsUInt64());
    return ToInteger<std::int64_t>(member);
  });
}

bool JsonGetBool(bool& field, const JsonValue& value, std::string_view key) {
  return ReadNotNullable(field, value, key, [](const JsonValue& member) {
    return member.GetType() == JsonType::Bool ? std::optional(member.AsBool()) : std::nullopt;
  });
}

bool JsonGetDateTime(DateTime& field, const JsonValue& value, std::string_view key) {
  return ReadNotNullable(field, value, key, [](const JsonValue& member) {
    // The text for no date succeeds and gives not-a-date-time, whereas text that is no time makes
    // the reader return false.
    return member.GetType() == JsonType::String ? DateTimeFromString(member.AsString()) : std::nullopt;
  });
}

bool ParseOptionalStringArray(Optional<StringList>& field, const JsonValue& value, std::string_view key) {
  return ReadList(field, value, key, JsonGetOptionalString);
}

bool ParseOptionalStringMap(Optional<StringMap>& field, const JsonValue& value, std::string_view key) {
  return ReadNullable(field, value, key, [](const JsonValue& member) -> std::optional<StringMap> {
    if (member.GetType() != JsonType::Object) return std::nullopt;
    // Filled apart from the field, so a bad entry halfway through leaves the field's old map
    // intact.
    StringMap map;
    for (const auto& [name, entry] : member.AsObject()) {
      // The empty key makes the reader take the entry itself. A null entry keeps its name in the
      // map with an empty value.
      if (!JsonGetOptionalString(map[name], entry, "")) return std::nullopt;
    }
    return map;
  });
}

void ThrowParseError(std::string_view name) { throw Bus::ParseFailure(name, Bus::Failure::kMalformed); }

void GetOptionalStringOrThrow(OptionalString& field, const JsonValue& value, std::string_view key) {
  // The key is all that the exception names, so an empty key gives a message without a name.
  if (!JsonGetOptionalString(field, value, key)) ThrowParseError(key);
}

bool StringToBool(std::string_view text) { return text == "true" || text == "True" || text == "TRUE" || text == "1"; }

std::optional<std::int32_t> StringToInt32(std::string_view text) { return StringToInteger<std::int32_t>(text); }

}  // namespace Quorvale
