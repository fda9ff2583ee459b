#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/json/JsonValue.h"

/// Recognises JSON in a zero-terminated text without building anything. Nothing here keeps state or allocates.
namespace Quorvale {

/// Containers may nest this deep and no deeper, so that no text can exhaust the stack.
inline constexpr int kJsonMaxDepth = 512;

enum class JsonTokenError : std::uint32_t {
  None = 0,
  BadString = 2,
  BadObject = 3,
  BadArray = 4,
  ColonExpected = 5,
  SeparatorExpected = 6,
  BadEscape = 7,
  TrailingComma = 8,
  TooDeep = 9,
};

struct JsonToken {
  /// None marks a failure.
  JsonType type = JsonType::None;
  /// The first byte of the token, for a String the first inside the quotation marks. After a failure, where it was.
  const char* start = nullptr;
  std::size_t length = 0;
  /// A Number has a fraction or an exponent.
  bool isFloat = false;
  JsonTokenError error = JsonTokenError::None;

  std::string_view Text() const { return {start, length}; }
};

/// Skips spaces, tabs, line feeds and carriage returns.
inline const char* JsonSkipWhitespace(const char* position) {
  while (*position == ' ' || *position == '\t' || *position == '\n' || *position == '\r') ++position;
  return position;
}

/// Returns the position just past the value that starts at `position`, or null when none does. `token` may be null.
/// Numbers are lenient: "-", "01", "1." and "1e+" are all tokens, and their conversion decides.
const char* JsonTokenize(const char* position, JsonToken* token);

}  // namespace Quorvale
