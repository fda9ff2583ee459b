#include "foundation/json/Utf8.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace Quorvale {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

constexpr std::uint8_t kContinuationLowest = 0x80;
constexpr std::uint8_t kContinuationHighest = 0xBF;

// What a lead byte promises: how many continuation bytes follow and the range of the first of them, which is
// narrower after the leads that could otherwise spell an overlong form, a surrogate or a code point above U+10FFFF.
struct Lead {
  int continuations = 0;
  std::uint8_t firstLowest = kContinuationLowest;
  std::uint8_t firstHighest = kContinuationHighest;
};

// Null for a byte that starts no sequence: a continuation byte, a lead of an overlong pair (0xC0, 0xC1), or a lead
// beyond U+10FFFF (0xF5 and above).
std::optional<Lead> LeadOf(std::uint8_t byte) {
  if (byte < 0x80) return Lead{};
  if (byte < 0xC2) return std::nullopt;
  if (byte < 0xE0) return Lead{.continuations = 1};
  if (byte == 0xE0) return Lead{.continuations = 2, .firstLowest = 0xA0};
  if (byte == 0xED) return Lead{.continuations = 2, .firstHighest = 0x9F};
  if (byte < 0xF0) return Lead{.continuations = 2};
  if (byte == 0xF0) return Lead{.continuations = 3, .firstLowest = 0x90};
  if (byte < 0xF4) return Lead{.continuations = 3};
  if (byte == 0xF4) return Lead{.continuations = 3, .firstHighest = 0x8F};
  return std::nullopt;
}

// The position of the first byte from `position` on that is not ASCII, or the text's end. A word of bytes is tested at
// once, since most texts are ASCII for long stretches.
std::size_t SkipAscii(std::string_view text, std::size_t position) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  for (std::uint64_t word = 0; position + sizeof word <= text.size(); position += sizeof word) {
    std::memcpy(&word, text.data() + position, sizeof word);
    if ((word & kHighBits) != 0) break;
  }
  while (position < text.size() && static_cast<std::uint8_t>(text[position]) < 0x80) ++position;
  return position;
}

}  // namespace

Utf8Character FirstUtf8Character(std::string_view text) {
  if (text.empty()) return {};
  const auto lead = LeadOf(static_cast<std::uint8_t>(text.front()));
  if (!lead) return {.length = 1};
  std::uint8_t lowest = lead->firstLowest;
  std::uint8_t highest = lead->firstHighest;
  for (std::size_t length = 1; length <= static_cast<std::size_t>(lead->continuations); ++length) {
    if (length == text.size()) return {.length = length};
    const auto byte = static_cast<std::uint8_t>(text[length]);
    if (byte < lowest || byte > highest) return {.length = length};
    lowest = kContinuationLowest;
    highest = kContinuationHighest;
  }
  return {.length = 1 + static_cast<std::size_t>(lead->continuations), .wellFormed = true};
}

std::size_t WellFormedUtf8Length(std::string_view text) {
  std::size_t position = 0;
  while ((position = SkipAscii(text, position)) < text.size()) {
    const Utf8Character character = FirstUtf8Character(text.substr(position));
    if (!character.wellFormed) break;
    position += character.length;
  }
  return position;
}

std::string ReplaceInvalidUtf8(std::string_view text) {
  std::string repaired;
  repaired.reserve(text.size());
  while (true) {
    const std::size_t wellFormed = WellFormedUtf8Length(text);
    repaired.append(text.substr(0, wellFormed));
    if (wellFormed == text.size()) return repaired;
    repaired.append(kReplacementCharacter);
    text.remove_prefix(wellFormed + FirstUtf8Character(text.substr(wellFormed)).length);
  }
}

}  // namespace Quorvale
