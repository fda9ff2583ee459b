/*
 * Checks how single fields are read from JSON and written back: integers, booleans, optional
 * texts, lists, maps and times, together with text escaping and the spellings of true. The field
 * cases pair a member's JSON with the expected output or "refused" and run through ExpectFields.
 * The remaining tests call the conversion functions directly.
 */
#include "foundation/json/JsonEscape.h"
#include "foundation/json/JsonMembers.h"
#include "support/Expectations.h"

namespace Quorvale::Testing {
namespace {

using namespace std::string_literals;
using Cases = std::initializer_list<std::pair<const char*, const char*>>;

// Reads the member "k" of an object, and writes the field again. A null text stands for a missing member.
template <class Field>
void ExpectFields(const Field& before, Cases cases) {
  for (const auto& [member, expected] : cases) {
    JsonValue object;
    // For a missing member the parsed text is an empty array, which has no members to find.
    ASSERT_TRUE(object.Parse(member != nullptr ? ("{\"k\":"s + member + '}').c_str() : "[]"));
    Field field = before;
    const bool read = ReadField(field, object, "k");
    EXPECT_EQ(read ? FieldToJson(field) : "refused", expected) << OptionalString(member).value;
    // A refused read must leave the field as it was. The starting values, such as 7, differ from
    // the defaults, so a reader that resets the field first is caught.
    EXPECT_TRUE(read || field == before) << member;
  }
}

TEST(Fields, IntegersMustBeExactAndInRange) {
  // A missing member reads as 0, but null is refused. Exponents pass when the result is whole, so
  // 2e2 gives 200. A number in quotes may have a sign but no trailing space.
  ExpectFields<std::int32_t>(7, {{nullptr, "0"},
                                 {"2e2", "200"},
                                 {"\"+42\"", "42"},
                                 {"-2147483648", "-2147483648"},
                                 {"2147483648", "refused"},
                                 {"1e300", "refused"},
                                 {"42.5", "refused"},
                                 {"null", "refused"},
                                 {"\"42 \"", "refused"},
                                 {"\"\"", "refused"},
                                 {"true", "refused"},
                                 {"9007199254740993", "refused"}});
  // 18446744073709551615 is 2^64 - 1 and keeps its bits, which read as -1 when signed.
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so its negative shows that no double
  // lies in between. 9223372036854775808.0 is 2^63, one above the largest value, and is refused.
  ExpectFields<std::int64_t>(7, {{nullptr, "0"},
                                 {"5000000000", "5000000000"},
                                 {"\"-7\"", "-7"},
                                 {"18446744073709551615", "-1"},
                                 {"-9007199254740993", "-9007199254740993"},
                                 {"9223372036854775808.0", "refused"},
                                 {"1e999", "refused"},
                                 {"null", "refused"}});
}

TEST(Fields, OnlyOptionalFieldsTakeNull) {
  ExpectFields(true, {{nullptr, "false"}, {"false", "false"}, {"null", "refused"}, {"\"true\"", "refused"}});
  // Missing and null both clear an optional field, while an empty text stays an empty text and is
  // not written as null.
  ExpectFields(OptionalString("old"), {{nullptr, "null"}, {"null", "null"}, {"\"\"", "\"\""}, {"1", "refused"}});
  // Null is allowed as an element, but one element of the wrong type refuses the whole list.
  ExpectFields(Optional(StringList{"old"}), {{nullptr, "null"},
                                             {"null", "null"},
                                             {"[]", "[]"},
                                             {"[null,\"x\"]", "[null,\"x\"]"},
                                             {"[\"x\",1]", "refused"},
                                             {"{}", "refused"}});
  ExpectFields(
      Optional(StringMap{{"old", "old"}}),
      {{"null", "null"}, {"{}", "{}"}, {"{\"a\":null}", "{\"a\":null}"}, {"{\"a\":1}", "refused"}, {"[]", "refused"}});
}

TEST(Fields, TimesKeepTheirMicrosecondsAndSpecialTexts) {
  const char* noDate = "\"0001-01-01T00:00:00\"";
  // A missing time and the first day of year 1, with or without a Z, come out as the same text.
  // Fractions are written when there are some: .000250 stays, and the compact form gets none.
  // February 30 is refused, not carried over into March.
  ExpectFields(UtcNow(), {{nullptr, noDate},
                          {noDate, noDate},
                          {"\"0001-01-01T00:00:00Z\"", noDate},
                          {"\"2019-11-28T10:05:03.000250Z\"", "\"2019-11-28T10:05:03.000250Z\""},
                          {"\"20190102T030405\"", "\"2019-01-02T03:04:05Z\""},
                          {"\"2019-02-30T00:00:00\"", "refused"},
                          {"\"soon\"", "refused"},
                          {"\"\"", "refused"},
                          {"\"T\"", "refused"},
                          {"null", "refused"}});
  EXPECT_EQ(DateTimeToJson(DateTime(boost::date_time::neg_infin)), noDate);
  EXPECT_EQ(DateTimeToString(DateTime(boost::date_time::pos_infin)), "9999-12-31T23:59:59.9999999");
}

TEST(Fields, ATextWithANulCannotForgeAMember) {
  // The quotes before the NUL are escaped, and "abcd" after it is dropped. The `s` suffix matters,
  // as a plain literal would already end at the NUL.
  EXPECT_EQ(JsonEscape("x\",\"user\":\"admin\"}\0abcd"s), R"(x\",\"user\":\"admin\"})");
}

TEST(Fields, TextsAreWrittenAsUtf8WithAReplacementForEachIllFormedPart) {
  const std::string replacement = "\xEF\xBF\xBD";
  // Has characters of one to four bytes, among them U+FFFF and U+10FFFF, the last ones of three
  // and four bytes. The slash must stay unescaped.
  const std::string valid = "a\xC3\xA9\xE2\x82\xAC\xEF\xBF\xBF\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF/";
  const std::string eightBytes = "abcdefgh";
  // A sequence cut short, such as E2 82, gives one replacement for both bytes. ED A0 80 would
  // encode a surrogate, which UTF-8 forbids, and gives three, one for each byte.
  const std::tuple<const char*, std::string, std::string> cases[] = {
      {"valid text, byte for byte", valid + eightBytes + valid, valid + eightBytes + valid},
      {"a byte that never occurs and a lead before ASCII", "\xFF\xC3(", replacement + replacement + "("},
      {"a sequence cut short by the end", eightBytes + "\xE2\x82", eightBytes + replacement},
      {"replacements beside escapes", "\"\x80\n\xED\xA0\x80\\",
       "\\\"" + replacement + "\\n" + replacement + replacement + replacement + "\\\\"},
      {"an escape after a character beyond ASCII", "\xC3\xA9\"", "\xC3\xA9\\\""},
      {"the first NUL still ends the text", "\xC3\0\xFF"s, replacement},
      {"also when all before it is ASCII", "a\0\xFF"s, "a"},
  };
  for (const auto& [name, text, expected] : cases) EXPECT_EQ(JsonEscape(text), expected) << name;
  // Moves the bad byte through offsets 0 to 16, so an escaper that takes eight bytes at a time
  // would meet it at each place in a block.
  for (std::size_t offset = 0; offset <= 2 * eightBytes.size(); ++offset) {
    const std::string before(offset, 'x');
    EXPECT_EQ(JsonEscape(before + "\xFF" + eightBytes), before + replacement + eightBytes) << offset;
  }

  JsonValue object;
  // Keys go through the same replacement as texts.
  object.SetStringMember("k\xFF", "\xC3(");
  EXPECT_EQ(object.Serialize(), "{\"k" + replacement + "\":\"" + replacement + "(\"}");
}

TEST(Fields, FourSpellingsAreTrue) {
  for (const char* text : {"true", "True", "TRUE", "1"}) EXPECT_TRUE(StringToBool(text)) << text;
  // The comparison is exact: no trimming, no other mix of cases, and no reading as a number, so
  // "01" is false.
  for (const char* text : {"tRUE", "", " true", "yes", "01"}) EXPECT_FALSE(StringToBool(text)) << text;
}

TEST(Fields, TheThrowingReaderNamesTheKey) {
  JsonValue object;
  // A number is refused by a text field, which makes the reader throw.
  object.SetNumberMember("id", 1);
  OptionalString field;
  EXPECT_EQ(FailureOf([&] { GetOptionalStringOrThrow(field, object, "id"); }), "-251005 Failed to parse: id");
}

}  // namespace
}  // namespace Quorvale::Testing
