// JsonValue::Parse and JsonValue::ParseValue. One pass validates the text; a second builds the tree and may therefore
// trust the text's structure and depth. Each pass visits every byte once.

#include "foundation/json/JsonEscape.h"
#include "foundation/json/JsonNumber.h"
#include "foundation/json/JsonTokenizer.h"
#include "foundation/json/JsonValue.h"

namespace Quorvale {
namespace {

// Up to here, every integer is a double.
constexpr std::int64_t kExactDoubleLimit = std::int64_t{1} << 53;

bool Build(JsonValue& target, const char*& cursor);

// A number that does not convert leaves the target None.
bool BuildNumber(JsonValue& target, const JsonToken& token) {
  target.Clear();
  if (token.isFloat) {
    double number = 0;
    if (!JsonParseDouble(token, number)) return false;
    target.SetDouble(number);
  } else if (*token.start == '-') {
    std::int64_t number = 0;
    if (!JsonParseInt64(token, number)) return false;
    number < -kExactDoubleLimit ? target.SetInt64(number) : target.SetDouble(static_cast<double>(number));
  } else {
    std::uint64_t number = 0;
    if (!JsonParseUInt64(token, number)) return false;
    number > kExactDoubleLimit ? target.SetUInt64(number) : target.SetDouble(static_cast<double>(number));
  }
  return true;
}

bool BuildScalar(JsonValue& target, const char*& cursor) {
  JsonToken token;
  cursor = JsonTokenize(cursor, &token);
  if (token.type == JsonType::Number) return BuildNumber(target, token);
  if (token.type == JsonType::String) {
    target.SetString(JsonUnescapeString(token.Text()));
  } else if (token.type == JsonType::Bool) {
    target.SetBool(*token.start == 't');
  } else {
    target.SetNull();
  }
  return true;
}

// Steps from an opening bracket, or from the end of an item, to the next item. False when it stepped out instead.
bool EnterNextItem(const char*& cursor, char closer) {
  cursor = JsonSkipWhitespace(cursor);
  if (*cursor != closer) cursor = JsonSkipWhitespace(cursor + 1);
  if (*cursor != closer) return true;
  ++cursor;
  return false;
}

bool ParseArray(JsonValue::Array& elements, const char*& cursor) {
  while (EnterNextItem(cursor, ']')) {
    if (!Build(elements.emplace_back(), cursor)) return false;
  }
  return true;
}

bool ParseObject(JsonValue::Object& members, const char*& cursor) {
  while (EnterNextItem(cursor, '}')) {
    JsonToken key;
    const char* colon = JsonSkipWhitespace(JsonTokenize(cursor, &key));
    cursor = colon + 1;
    if (!Build(members[JsonUnescapeString(key.Text())], cursor)) return false;
  }
  return true;
}

bool Build(JsonValue& target, const char*& cursor) {
  cursor = JsonSkipWhitespace(cursor);
  if (*cursor == '[') return ParseArray(target.SetArray(), cursor);
  if (*cursor == '{') return ParseObject(target.SetObject(), cursor);
  return BuildScalar(target, cursor);
}

const char* Validate(const char* text) {
  return text == nullptr ? nullptr : JsonTokenize(JsonSkipWhitespace(text), nullptr);
}

}  // namespace

bool JsonValue::Parse(const char* text) {
  const char* end = Validate(text);
  return end != nullptr && *JsonSkipWhitespace(end) == '\0' && Build(*this, text);
}

bool JsonValue::ParseValue(const char*& cursor) { return Validate(cursor) != nullptr && Build(*this, cursor); }

}  // namespace Quorvale
