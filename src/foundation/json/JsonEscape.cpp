#include "foundation/json/JsonEscape.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "foundation/json/Utf8.h"

namespace Quorvale {
namespace {

// The bytes that have a short escape, and the letters of those escapes.
constexpr std::string_view kShortEscaped = "\b\t\n\f\r\"\\/";
constexpr std::string_view kShortEscapes = "btnfr\"\\/";
constexpr std::string_view kHexDigits = "0123456789abcdef";

constexpr std::uint32_t kHighSurrogates = 0xD800;
constexpr std::uint32_t kLowSurrogates = 0xDC00;
constexpr std::uint32_t kSurrogatesEnd = 0xE000;

bool NeedsEscape(char byte) {
  return static_cast<unsigned char>(byte) < 0x20 || byte == '"' || byte == '\\' || byte == 0x7F;
}

void AppendEscape(std::string& output, char byte) {
  output += '\\';
  if (const std::size_t index = kShortEscaped.find(byte); index != std::string_view::npos) {
    output += kShortEscapes[index];
    return;
  }
  const auto code = static_cast<std::size_t>(static_cast<unsigned char>(byte));
  output.append("u00").append({kHexDigits[code / 16], kHexDigits[code % 16]});
}

bool IsAscii(char byte) { return static_cast<unsigned char>(byte) < 0x80; }

// Appends the escaped text up to its first NUL, or up to its first byte that is not ASCII when `kAsciiOnly`. Returns
// the rest, from the byte where it stopped.
template <bool kAsciiOnly>
std::string_view AppendEscapedUpTo(std::string& output, std::string_view text) {
  while (true) {
    const auto stop =
        std::ranges::find_if(text, [](char byte) { return NeedsEscape(byte) || (kAsciiOnly && !IsAscii(byte)); });
    output.append(text.begin(), stop);
    text = {stop, text.end()};
    if (text.empty() || text.front() == '\0' || (kAsciiOnly && !IsAscii(text.front()))) return text;
    AppendEscape(output, text.front());
    text.remove_prefix(1);
  }
}

// ASCII, the usual case, is escaped where it stands with no check of its own. From the first other byte on, text that
// is well-formed is escaped where it stands too; only other text is copied to be repaired first. A NUL ends every
// ill-formed subpart before it, so what stands before the first NUL is repaired the same with or without the rest.
void AppendEscaped(std::string& output, std::string_view text) {
  const std::string_view rest = AppendEscapedUpTo<true>(output, text);
  if (rest.empty() || rest.front() == '\0') return;
  if (WellFormedUtf8Length(rest) == rest.size()) {
    AppendEscapedUpTo<false>(output, rest);
  } else {
    AppendEscapedUpTo<false>(output, ReplaceInvalidUtf8(rest));
  }
}

// Takes a "\uXXXX" off the front of `rest`. Gives 0 when there is none.
std::uint32_t TakeUnit(std::string_view& rest) {
  constexpr std::size_t kLength = 6;
  if (rest.size() < kLength || !rest.starts_with("\\u")) return 0;
  std::uint32_t unit = 0;
  if (std::from_chars(rest.data() + 2, rest.data() + kLength, unit, 16).ptr != rest.data() + kLength) return 0;
  rest.remove_prefix(kLength);
  return unit;
}

// Takes one escape, or the two of a surrogate pair, off the front of `rest`. Gives 0 when they name no character.
std::uint32_t TakeCodePoint(std::string_view& rest) {
  if (const std::size_t index = rest.size() < 2 ? rest.npos : kShortEscapes.find(rest[1]); index != rest.npos) {
    rest.remove_prefix(2);
    return static_cast<unsigned char>(kShortEscaped[index]);
  }
  const std::uint32_t first = TakeUnit(rest);
  if (first < kHighSurrogates || first >= kSurrogatesEnd) return first;
  const std::uint32_t second = TakeUnit(rest);
  if (first >= kLowSurrogates || second < kLowSurrogates || second >= kSurrogatesEnd) return 0;
  return 0x10000 + (first - kHighSurrogates) * 0x400 + (second - kLowSurrogates);
}

void AppendUtf8(std::string& output, std::uint32_t codePoint) {
  if (codePoint < 0x80) {
    output += static_cast<char>(codePoint);
    return;
  }
  const int continuations = codePoint < 0x800 ? 1 : codePoint < 0x10000 ? 2 : 3;
  output += static_cast<char>(0xFF80U >> continuations | codePoint >> (6 * continuations));
  for (int remaining = continuations - 1; remaining >= 0; --remaining) {
    output += static_cast<char>(0x80U | (codePoint >> (6 * remaining) & 0x3FU));
  }
}

}  // namespace

std::string JsonEscape(std::string_view text) {
  std::string escaped;
  AppendEscaped(escaped, text);
  return escaped;
}

void JsonWriteString(std::string& output, std::string_view text) {
  output += '"';
  AppendEscaped(output, text);
  output += '"';
}

std::string JsonUnescapeString(std::string_view contents) {
  std::string decoded;
  decoded.reserve(contents.size());
  for (std::size_t backslash = 0; (backslash = contents.find('\\')) != std::string_view::npos;) {
    decoded.append(contents.substr(0, backslash));
    contents.remove_prefix(backslash);
    const std::uint32_t codePoint = TakeCodePoint(contents);
    if (codePoint == 0) return {};
    AppendUtf8(decoded, codePoint);
  }
  decoded.append(contents);
  return decoded;
}

}  // namespace Quorvale
