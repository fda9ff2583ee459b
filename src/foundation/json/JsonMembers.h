#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "foundation/json/FieldReaders.h"
#include "foundation/json/FieldWriters.h"

/// Writes and reads a record as a JSON object. The record lists its members once, in the order of the text:
///
///   static constexpr auto Members() { return std::tuple(Member("id", &Record::id), Member("size", &Record::size)); }
///
/// A field of a new type needs a FieldToJson or a ReadField beside that type.
namespace Quorvale {

template <class Record, class Field>
struct Member {
  constexpr Member(std::string_view key, Field Record::*field) : key(key), field(field) {}

  std::string_view key;
  Field Record::*field;
};

inline std::string FieldToJson(bool field) { return BoolToJson(field); }
inline std::string FieldToJson(std::int32_t field) { return Int32ToJson(field); }
inline std::string FieldToJson(std::int64_t field) { return Int64ToJson(field); }
inline std::string FieldToJson(const OptionalString& field) { return OptionalStringToJson(field); }
inline std::string FieldToJson(const DateTime& field) { return DateTimeToJson(field); }
inline std::string FieldToJson(const Optional<StringList>& field) { return OptionalStringArrayToJson(field); }
inline std::string FieldToJson(const Optional<StringMap>& field) { return OptionalStringMapToJson(field); }

inline bool ReadField(bool& field, const JsonValue& value, std::string_view key) {
  return JsonGetBool(field, value, key);
}
inline bool ReadField(std::int32_t& field, const JsonValue& value, std::string_view key) {
  return JsonGetInt32(field, value, key);
}
inline bool ReadField(std::int64_t& field, const JsonValue& value, std::string_view key) {
  return JsonGetInt64(field, value, key);
}
inline bool ReadField(OptionalString& field, const JsonValue& value, std::string_view key) {
  return JsonGetOptionalString(field, value, key);
}
inline bool ReadField(DateTime& field, const JsonValue& value, std::string_view key) {
  return JsonGetDateTime(field, value, key);
}
inline bool ReadField(Optional<StringList>& field, const JsonValue& value, std::string_view key) {
  return ParseOptionalStringArray(field, value, key);
}
inline bool ReadField(Optional<StringMap>& field, const JsonValue& value, std::string_view key) {
  return ParseOptionalStringMap(field, value, key);
}

template <class Record>
std::string MembersToJson(const Record& record) {
  std::string text = "{";
  [[maybe_unused]] const auto write = [&](const auto& member) {
    text.append(text.size() > 1 ? ",\"" : "\"").append(member.key).append("\":");
    text += FieldToJson(record.*member.field);
  };
  std::apply([&](const auto&... members) { (write(members), ...); }, Record::Members());
  text += '}';
  return text;
}

/// Reads the members in order, up to the first that does not fit, and returns that one's key.
template <class Record>
std::optional<std::string_view> ReadMembers(Record& record, const JsonValue& value) {
  std::optional<std::string_view> failedKey;
  const auto read = [&](const auto& member) {
    if (!failedKey && !ReadField(record.*member.field, value, member.key)) failedKey = member.key;
  };
  std::apply([&](const auto&... members) { (read(members), ...); }, Record::Members());
  return failedKey;
}

/// Nothing unless `value` is an Object whose members all fit.
template <class Record>
std::optional<Record> ReadRecord(const JsonValue& value) {
  Record record;
  if (value.GetType() != JsonType::Object || ReadMembers(record, value)) return std::nullopt;
  return record;
}

}  // namespace Quorvale
