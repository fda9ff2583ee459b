#include "foundation/json/JsonTokenizer.h"

#include <cstring>

namespace Quorvale {
namespace {

// Every scanner returns the position just past what it recognised, or null with the failure in the token.
// `depth` counts the containers around the position.
const char* ScanValue(const char* position, JsonToken& token, int depth);

const char* Fail(JsonToken& token, const char* position, JsonTokenError error) {
  token = {.start = position, .error = error};
  return nullptr;
}

const char* Accept(JsonToken& token, JsonType type, const char* start, const char* end, bool isFloat = false) {
  token = {.type = type, .start = start, .length = static_cast<std::size_t>(end - start), .isFloat = isFloat};
  return end;
}

bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }

bool IsHexDigit(char byte) { return IsDigit(byte) || (byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F'); }

const char* SkipDigits(const char* position) {
  while (IsDigit(*position)) ++position;
  return position;
}

// `position` stands behind the backslash.
const char* ScanEscape(const char* position, JsonToken& token) {
  if (*position != 'u') {
    const bool known = std::string_view("\"/\\bfnrt").find(*position) != std::string_view::npos;
    return known ? position + 1 : Fail(token, position, JsonTokenError::BadEscape);
  }
  for (int digit = 0; digit < 4; ++digit) {
    ++position;
    if (!IsHexDigit(*position)) return Fail(token, position, JsonTokenError::BadEscape);
  }
  return position + 1;
}

const char* JsonScanString(const char* position, JsonToken& token) {
  if (*position != '"') return Fail(token, position, JsonTokenError::BadString);
  const char* start = ++position;
  while (*position != '"') {
    if (static_cast<unsigned char>(*position) < 0x20) return Fail(token, position, JsonTokenError::BadString);
    position = *position == '\\' ? ScanEscape(position + 1, token) : position + 1;
    if (position == nullptr) return nullptr;
  }
  return Accept(token, JsonType::String, start, position) + 1;
}

const char* JsonScanNumber(const char* start, JsonToken& token) {
  const char* integerEnd = SkipDigits(start + 1);
  const char* position = *integerEnd == '.' ? SkipDigits(integerEnd + 1) : integerEnd;
  if (*position == 'e' || *position == 'E') {
    ++position;
    if (*position != '+' && *position != '-' && !IsDigit(*position)) {
      return Fail(token, start, JsonTokenError::BadString);
    }
    position = SkipDigits(position + 1);
  }
  return Accept(token, JsonType::Number, start, position, position != integerEnd);
}

const char* ScanLiteral(const char* position, JsonToken& token, std::string_view literal, JsonType type) {
  if (std::strncmp(position, literal.data(), literal.size()) != 0) {
    return Fail(token, position, JsonTokenError::BadString);
  }
  return Accept(token, type, position, position + literal.size());
}

const char* JsonScanBool(const char* position, JsonToken& token) {
  return ScanLiteral(position, token, *position == 't' ? "true" : "false", JsonType::Bool);
}

const char* JsonScanNull(const char* position, JsonToken& token) {
  return ScanLiteral(position, token, "null", JsonType::Null);
}

const char* ScanMember(const char* position, JsonToken& token, int depth) {
  position = JsonScanString(position, token);
  if (position == nullptr) return nullptr;
  position = JsonSkipWhitespace(position);
  if (*position != ':') return Fail(token, position, JsonTokenError::ColonExpected);
  return ScanValue(JsonSkipWhitespace(position + 1), token, depth);
}

template <auto ScanItem>
const char* ScanContainer(const char* start, JsonToken& token, int depth, JsonType type, char closer,
                          JsonTokenError unfinished) {
  if (depth == kJsonMaxDepth) return Fail(token, start, JsonTokenError::TooDeep);
  const char* position = JsonSkipWhitespace(start + 1);
  if (*position == '\0') return Fail(token, position, unfinished);
  while (*position != closer) {
    position = ScanItem(position, token, depth + 1);
    if (position == nullptr) return nullptr;
    position = JsonSkipWhitespace(position);
    if (*position == ',') {
      position = JsonSkipWhitespace(position + 1);
      if (*position == closer) return Fail(token, position, JsonTokenError::TrailingComma);
    } else if (*position != closer) {
      return Fail(token, position, *position == '\0' ? unfinished : JsonTokenError::SeparatorExpected);
    }
  }
  return Accept(token, type, start, position + 1);
}

const char* JsonScanObject(const char* position, JsonToken& token, int depth) {
  return ScanContainer<ScanMember>(position, token, depth, JsonType::Object, '}', JsonTokenError::BadObject);
}

const char* JsonScanArray(const char* position, JsonToken& token, int depth) {
  return ScanContainer<ScanValue>(position, token, depth, JsonType::Array, ']', JsonTokenError::BadArray);
}

// The first byte leaves one scanner that can succeed. What starts no value at all is reported as a missing string.
const char* ScanValue(const char* position, JsonToken& token, int depth) {
  const char first = *position;
  if (first == '-' || IsDigit(first)) return JsonScanNumber(position, token);
  if (first == '{') return JsonScanObject(position, token, depth);
  if (first == '[') return JsonScanArray(position, token, depth);
  if (first == 't' || first == 'f') return JsonScanBool(position, token);
  if (first == 'n') return JsonScanNull(position, token);
  return JsonScanString(position, token);
}

}  // namespace

const char* JsonTokenize(const char* position, JsonToken* token) {
  JsonToken unwanted;
  return ScanValue(position, token != nullptr ? *token : unwanted, 0);
}

}  // namespace Quorvale
