/*
 * Checks that ReplaceInvalidUtf8 leaves valid text alone and puts U+FFFD in place of broken
 * sequences. The first test builds its text from JSON escapes through JsonUnescapeString, so that
 * decoder and the UTF-8 functions have to agree. The second sets hand-written bytes against a
 * number of replacements.
 */
#include "foundation/json/JsonEscape.h"
#include "foundation/json/Utf8.h"
#include "support/Expectations.h"

namespace Quorvale::Testing {
namespace {

using namespace std::string_literals;

const std::string kReplacement = "\xEF\xBF\xBD";

std::string Replacements(int count) {
  std::string replacements;
  for (int index = 0; index < count; ++index) replacements += kReplacement;
  return replacements;
}

TEST(Utf8, EveryScalarValuePassesByteForByte) {
  const auto escape = [](std::uint32_t unit) {
    constexpr std::string_view kHexDigits = "0123456789abcdef";
    std::string escaped = "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) escaped += kHexDigits[unit >> shift & 0xFU];
    return escaped;
  };
  for (std::uint32_t codePoint = 1; codePoint <= 0x10FFFF; ++codePoint) {
    // Surrogates are no scalar values and have no UTF-8 form. Zero, which the loop leaves out, is
    // tested below inside a string.
    if (codePoint >= 0xD800 && codePoint < 0xE000) continue;
    // Above U+FFFF an escape needs a surrogate pair: U+1F600 has the offset 0xF600, which gives
    // d83d and de00.
    const std::uint32_t offset = codePoint - 0x10000;
    const std::string encoded = JsonUnescapeString(
        codePoint < 0x10000 ? escape(codePoint) : escape(0xD800 + (offset >> 10)) + escape(0xDC00 + (offset & 0x3FF)));
    ASSERT_EQ(ReplaceInvalidUtf8(encoded), encoded) << codePoint;
    ASSERT_EQ(FirstUtf8Character(encoded + "x").length, encoded.size()) << codePoint;
  }
  // The s suffix keeps what follows the zero byte, where a plain literal would end.
  EXPECT_EQ(ReplaceInvalidUtf8("a\0b\x7F"s), "a\0b\x7F"s);
  EXPECT_EQ(ReplaceInvalidUtf8(""), "");
}

TEST(Utf8, EachMaximalIllFormedSubpartBecomesOneReplacement) {
  // Bytes form one subpart as long as they could still begin a valid character. E2 82 could, so it
  // gives one replacement; after E0 the byte 80 is not allowed, so E0 80 AF gives three. In the
  // last row F1 80 80, E1 80 and C2 are three subparts that follow each other directly.
  const std::tuple<const char*, std::string, std::string> cases[] = {
      {"a stray continuation byte", "\x80", Replacements(1)},
      {"two of them", "p\x80\xBFq", "p" + Replacements(2) + "q"},
      {"an overlong pair, whose lead starts nothing", "\xC0\xAF", Replacements(2)},
      {"the highest overlong pair", "\xC1\xBF", Replacements(2)},
      {"an overlong triple", "\xE0\x80\xAF", Replacements(3)},
      {"an overlong quadruple", "\xF0\x80\x80\xAF", Replacements(4)},
      {"a high surrogate", "\xED\xA0\x80", Replacements(3)},
      {"a low surrogate", "\xED\xBF\xBF", Replacements(3)},
      {"above U+10FFFF", "\xF4\x90\x80\x80", Replacements(4)},
      {"a lead above U+10FFFF", "\xF5\x80\x80\x80", Replacements(4)},
      {"bytes that never occur", "\xFE\xFF", Replacements(2)},
      {"a triple cut short by the end", "\xE2\x82", Replacements(1)},
      {"a quadruple cut short by the end", "\xF0\x9F\x98", Replacements(1)},
      {"sequences cut short by a character", "\xE2\x82p\xC3", Replacements(1) + "p" + Replacements(1)},
      {"a sequence cut short by a sequence", "\xF0\x9F\xE2\x82\xAC", Replacements(1) + "\xE2\x82\xAC"},
      {"a character before the end", "\xC3\xA9\xC3", "\xC3\xA9" + Replacements(1)},
      {"all kinds in a row", "p\xF1\x80\x80\xE1\x80\xC2q\x80r\x80\xBFs",
       "p" + Replacements(3) + "q" + Replacements(1) + "r" + Replacements(2) + "s"},
  };
  for (const auto& [name, text, expected] : cases) EXPECT_EQ(ReplaceInvalidUtf8(text), expected) << name;
}

}  // namespace
}  // namespace Quorvale::Testing
