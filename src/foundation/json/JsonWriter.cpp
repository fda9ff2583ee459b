// JsonValue::Serialize. Everything is appended to one string, so the cost is linear in the text.

#include <array>
#include <charconv>

#include "foundation/json/JsonEscape.h"
#include "foundation/json/JsonNumber.h"
#include "foundation/json/JsonValue.h"

namespace Quorvale {
namespace {

constexpr int kSignificantDigits = 20;

void JsonWriteValue(std::string& output, const JsonValue& value);

void JsonWriteDouble(std::string& output, double number) {
  if (const auto integer = ToExactInteger<std::int64_t>(number)) {
    output += std::to_string(*integer);
    return;
  }
  std::array<char, 64> text{};
  char* end =
      std::to_chars(text.data(), text.data() + text.size(), number, std::chars_format::general, kSignificantDigits).ptr;
  output.append(text.data(), end);
}

void JsonWriteNumber(std::string& output, const JsonValue& number) {
  switch (number.GetNumberFlags()) {
    case JsonNumberFlags::Int64:
      output += std::to_string(number.AsInt64());
      break;
    case JsonNumberFlags::UInt64:
      output += std::to_string(number.AsUInt64());
      break;
    case JsonNumberFlags::Double:
      JsonWriteDouble(output, number.AsDouble());
      break;
  }
}

void JsonWriteElement(std::string& output, const JsonValue& element) {
  if (element.GetType() == JsonType::None) return;
  if (output.back() != '[') output += ',';
  JsonWriteValue(output, element);
}

void JsonWriteMember(std::string& output, const std::string& key, const JsonValue& member) {
  if (member.GetType() == JsonType::None) return;
  if (output.back() != '{') output += ',';
  JsonWriteString(output, key);
  output += ':';
  JsonWriteValue(output, member);
}

void JsonWriteValue(std::string& output, const JsonValue& value) {
  switch (value.GetType()) {
    case JsonType::None:
      break;
    case JsonType::Null:
      output += "null";
      break;
    case JsonType::Bool:
      output += value.AsBool() ? "true" : "false";
      break;
    case JsonType::Number:
      JsonWriteNumber(output, value);
      break;
    case JsonType::String:
      JsonWriteString(output, value.AsString());
      break;
    case JsonType::Array:
      output += '[';
      for (const JsonValue& element : value.AsArray()) JsonWriteElement(output, element);
      output += ']';
      break;
    case JsonType::Object:
      output += '{';
      for (const auto& [key, member] : value.AsObject()) JsonWriteMember(output, key, member);
      output += '}';
      break;
  }
}

}  // namespace

std::string JsonValue::Serialize() const {
  std::string output;
  JsonWriteValue(output, *this);
  return output;
}

}  // namespace Quorvale
