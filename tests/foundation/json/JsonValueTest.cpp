/*
 * Tests the JSON value with its tokenizer, reader and writer. Rewritten does one round of reading
 * and writing, and many tests compare its result with an expected text or with a second round.
 * Besides fixed cases there are shortened, damaged and random texts, a comparison of cost across
 * sizes and depths, and a run under a foreign locale. The random generators have fixed seeds, and
 * the locale test puts the process-wide settings back.
 */
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <random>

#include "foundation/json/FieldReaders.h"
#include "foundation/json/FieldWriters.h"
#include "foundation/json/JsonTokenizer.h"
#include "foundation/json/JsonValue.h"
#include "support/Expectations.h"

namespace Quorvale::Testing {
namespace {

using namespace std::string_literals;

// "failed" cannot be mistaken for a JSON text, which would have quotes around it. Parse gets a C
// string, so a NUL inside `text` ends it early.
std::string Rewritten(const std::string& text) {
  JsonValue value;
  return value.Parse(text.c_str()) ? value.Serialize() : "failed";
}

TEST(JsonValue, MembersAreReplacedOrKeptByKindAndStandInByteOrder) {
  // Starts as a text, so the first call for a member must turn it into an object.
  JsonValue value("not an object yet");
  value.GetOrAddObjectMember("b")->SetNumberMember("kept", 1);
  value.GetOrAddObjectMember("b");
  value.SetStringMember("a", "replaced");
  // The text under "a" is of the wrong kind and gives way to an empty array, while the second call
  // for "b" above finds an object and keeps its member.
  value.GetOrAddArrayMember("a");
  value.SetStringMember("\xC3\xA9", "replaced");
  value.SetNumberMember("\xC3\xA9", 500);
  // Clear leaves "B" without a type, and such a member is not written. The two untyped elements of
  // "Ba" are left out in the same way.
  value.GetOrAddArrayMember("B")->Clear();
  value.GetOrAddArrayMember("Ba")->SetArray().resize(2);

  // Byte order puts the capital first and the two-byte character last.
  EXPECT_EQ(value.Serialize(), "{\"Ba\":[],\"a\":[],\"b\":{\"kept\":1},\"\xC3\xA9\":500}");
  EXPECT_FALSE(value.FindMember("aa"));
  EXPECT_FALSE(value.FindMember("a")->FindMember("a"));
  EXPECT_EQ(JsonValue().Serialize(), "");
}

TEST(JsonValue, ADeepCopyOutlivesItsSource) {
  const std::string text = R"({"a":[null,true,18446744073709551615,-9007199254740993,0.5,"s"],"o":{}})";
  // The old text must give way to the copy. The source is destroyed at the end of the inner block,
  // so a copy that still pointed into it would read freed memory.
  JsonValue copy("old");
  {
    JsonValue source;
    ASSERT_TRUE(source.Parse(text.c_str()));
    copy.DeepCopy(source);
  }
  EXPECT_EQ(copy.Serialize(), text);
}

TEST(JsonReader, ReadsTextsAndWritesThemBack) {
  // The reader is lenient with numbers: 01, 1. and 1e+ all give 1, and whole numbers beyond 64
  // bits stop at the nearest limit. Of two members with one key the last wins. Doubles are written
  // with up to 20 significant digits, which is why 0.1 comes back longer. An escaped NUL or an
  // unpaired surrogate empties its whole text, whereas a stray raw byte is replaced.
  const std::pair<std::string, std::string> cases[] = {
      {" \t\r\n{ \"b\" : [ 1 , { } , [ ] ] , \"a\" : null } ", R"({"a":null,"b":[1,{},[]]})"},
      {R"({"k":[1],"k":false})", R"({"k":false})"},
      {"[1]\0garbage"s, "[1]"},
      {"[01,1.,-.5,-010,-0,1e+,2e2,0.25,1e21,0.1]", "[1,1,-0.5,-10,0,1,200,0.25,1e+21,0.10000000000000000555]"},
      {"[99999999999999999999,-99999999999999999999]", "[18446744073709551615,-9223372036854775808]"},
      {"[9223372036854775808.0,-9223372036854775808.0]", "[9223372036854775808,-9223372036854775808]"},
      {"1" + std::string(100, '0') + "e-100", "1"},
      {"[1e-999,0." + std::string(400, '0') + "1]", "[0,0]"},
      {R"("\u00e9\u20AC\ud83d\ude00\/\b\f\n\r\t\"\\")",
       "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80/\\b\\f\\n\\r\\t\\\"\\\\\""},
      {"\"\\u0001\x7F\xFF\"", "\"\\u0001\\u007f\xEF\xBF\xBD\""},
      {R"(["a\u0000b","a\ud83d","a\ud83dx","\ude00\ude00","\ud83d\u0041"])", R"(["","","","",""])"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Rewritten(text), expected) << text;

  // Leniency ends here: a number needs a digit, "1e" fails although "1e+" passes, nothing may
  // follow the value, and a form feed is not white space.
  for (const char* text : {"", " ", "-", "-.", "[-]", "1e", "+1", "truex", "nullnull", "{} {}", "\f1", "'a'", "tru"}) {
    EXPECT_EQ(Rewritten(text), "failed") << text;
  }
}

TEST(JsonReader, OnlyIntegersBeyondADoubleKeepTheirOwnType) {
  JsonValue numbers;
  // 9007199254740992 is 2^53, up to which a double holds every whole number. One more, on either
  // side of zero, needs an integer type. -1e999 overflows to minus infinity but remains a double.
  ASSERT_TRUE(numbers.Parse("[9007199254740992,9007199254740993,-9007199254740992,-9007199254740993,-1e999]"));
  std::vector<JsonNumberFlags> flags;
  for (const JsonValue& number : numbers.AsArray()) flags.push_back(number.GetNumberFlags());
  using enum JsonNumberFlags;
  EXPECT_THAT(flags, ElementsAre(Double, UInt64, Double, Int64, Double));
  EXPECT_EQ(numbers.AsArray().back().AsDouble(), -std::numeric_limits<double>::infinity());
}

TEST(JsonReader, TheTokenizerSaysWhatIsWrongAndWhere) {
  // Holds the text, the error's number and the offset where it is found. In "[[1, ]]" the fault is
  // the bracket at offset 5, in place of a value. For "[1" the offset is 2, the end of the text.
  const std::tuple<const char*, int, int> cases[] = {
      {"\"a\tb\"", 2, 2}, {"{1:2}", 2, 1},   {R"({"a":1)", 3, 6}, {"[1", 4, 2},      {R"({"a" 1})", 5, 5},
      {"[1 2]", 6, 3},    {R"("\x")", 7, 2}, {R"("\u12")", 7, 5}, {"[[1, ]]", 8, 5}, {R"({"a":1,})", 8, 7},
  };
  for (const auto& [text, error, offset] : cases) {
    JsonToken token;
    EXPECT_FALSE(JsonTokenize(text, &token)) << text;
    EXPECT_EQ(static_cast<int>(token.error), error) << text;
    EXPECT_EQ(token.start - text, offset) << text;
  }
}

TEST(JsonReader, AFailedValidationLeavesTheTargetAndParseValueMovesTheCursor) {
  JsonValue value("kept");
  // Parse rejects the text before it touches the value, so the old content survives.
  EXPECT_FALSE(value.Parse("[1,"));
  EXPECT_EQ(value.AsString(), "kept");
  const char* cursor = " [1] rest";
  EXPECT_TRUE(value.ParseValue(cursor));
  EXPECT_STREQ(cursor, " rest");

  // Here the failure comes at the conversion of the number, when the old value is already gone.
  const char* lenientNumber = "-.";
  EXPECT_FALSE(value.ParseValue(lenientNumber));
  EXPECT_EQ(value.GetType(), JsonType::None) << "a number that does not convert leaves nothing behind";
}

TEST(JsonReader, NestingEndsAt512Levels) {
  const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_EQ(Rewritten(nested(512)), nested(512));
  EXPECT_EQ(Rewritten(nested(513)), "failed");
  // A reader that recursed without a limit would run out of stack here instead of failing.
  EXPECT_EQ(Rewritten(nested(1'000'000)), "failed");

  const auto members = [](std::size_t depth) {
    std::string text;
    // Objects and arrays alternate from the outside, so depth 3 gives {"a":[{"a":1}]}. The closing
    // loop counts from 1, not 0, which is why odd levels close the objects there.
    for (std::size_t level = 0; level < depth; ++level) text += level % 2 == 0 ? "{\"a\":" : "[";
    text += "1";
    for (std::size_t level = depth; level > 0; --level) text += level % 2 == 1 ? "}" : "]";
    return text;
  };
  EXPECT_EQ(Rewritten(members(512)), members(512));
  EXPECT_EQ(Rewritten(members(513)), "failed");
}

TEST(JsonReader, AnyBytesGiveAValueOrFalse) {
  const std::string sound =
      R"({"a":[1,-2.5e3,true,false,null,"x\u00e9\ud83d\ude00\n\\"],"b":{"c":{},"d":[[]],"e":-0.5e-7}})";
  ASSERT_NE(Rewritten(sound), "failed");
  // A proper prefix lacks the outer closing brace and must fail. The suffix from the same place
  // may give a value or not; the call just has to return without a crash.
  for (std::size_t length = 0; length < sound.size(); ++length) {
    EXPECT_EQ(Rewritten(sound.substr(0, length)), "failed") << sound.substr(0, length);
    const char* cursor = sound.c_str() + length;
    JsonValue().ParseValue(cursor);
  }

  const std::string likely = "{}[]\",:\\u0123456789abcdefABCDEF-+.eE tfnrul\t\n\r";
  std::mt19937 random(2);
  for (int round = 0; round < 50'000; ++round) {
    std::string text(random() % 24, '\0');
    for (char& byte : text) {
      // About half the bytes come from characters that JSON uses, so that some texts get past the
      // first byte. The others run from 1 to 255, as a 0 would end the text.
      byte = random() % 2 == 0 ? likely[random() % likely.size()] : static_cast<char>(random() % 255 + 1);
    }
    const std::string once = Rewritten(text);
    // A number that overflowed is written as "inf", which cannot be read again. For the rest, one
    // round must reach a form that a second round no longer changes.
    if (once != "failed" && once.find("inf") == std::string::npos) {
      EXPECT_EQ(Rewritten(once), once) << text;
    }
  }
}

// Nanoseconds per byte of reading the text and writing it again, the best of a few rounds of several MiB each.
double CostPerByte(const std::string& text) {
  constexpr std::size_t kBytesPerRound = std::size_t{2} << 20;
  double best = std::numeric_limits<double>::infinity();
  for (int round = 0; round < 3; ++round) {
    std::size_t bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    // Whole texts are processed, so a round can go past the target. The cost is therefore divided
    // by the bytes really handled.
    for (; bytes < kBytesPerRound; bytes += text.size()) {
      if (Rewritten(text) != text) ADD_FAILURE() << "the text does not survive a round";
    }
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    // The fastest round is the one least disturbed by other work on the machine.
    best = std::min(best, spent.count() / static_cast<double>(bytes));
  }
  return best;
}

TEST(JsonReader, ReadingAndWritingCostTheSameByteForByteAtAnySizeOrDepth) {
  const auto document = [](std::size_t size, std::size_t depth) {
    std::string text(depth, '[');
    for (int number = 0; text.size() < size; ++number) {
      // The keys stand in byte order and 0.25 is exact in binary, so the text survives a round
      // unchanged, as CostPerByte requires.
      text += R"({"id":)" + std::to_string(number) +
              R"(,"load":[0.25,-1500,18446744073709551615],"name":"member \"one\"\n","on":true},)";
    }
    // Removes the comma after the last element. `size` must exceed `depth`, or the loop adds
    // nothing and a bracket is lost instead.
    text.pop_back();
    return text.append(depth, ']');
  };
  constexpr std::size_t kSmall = std::size_t{16} << 10;
  constexpr std::size_t kLarge = std::size_t{1} << 20;
  // The members hold two levels more. A cost that grew with the size or the depth would grow here 64 or 510 times.
  constexpr double kLimit = 4;

  const double flat = CostPerByte(document(kSmall, 1));
  // Comparing with `flat` from the same run keeps the limit independent of the machine's speed.
  EXPECT_LT(CostPerByte(document(kLarge, 1)), kLimit * flat);
  EXPECT_LT(CostPerByte(document(kSmall, kJsonMaxDepth - 2)), kLimit * flat);
}

TEST(JsonReader, DamagedTextsFailOrGiveAValueThatSurvivesAnotherRound) {
  const std::string sound = R"({"a":[1,-2.5e3,true,null,"x\u00e9\ud83d\ude00\n"],"b":{"c":{},"d":[[]]}})";
  const std::string bytes = "{}[]\",:\\u-+.e0d8 tn\xFF";
  std::mt19937 random(1);
  int accepted = 0;
  for (int round = 0; round < 50'000; ++round) {
    std::string text = sound;
    for (int edit = 0; edit <= round % 4; ++edit) {
      // Each edit removes up to two bytes and inserts one or none, and a text gets one to four
      // edits. The order in which the arguments draw their random numbers is up to the compiler,
      // so the texts can differ between compilers.
      text.replace(random() % text.size(), random() % 3, random() % 2, bytes[random() % bytes.size()]);
    }
    const std::string once = Rewritten(text);
    if (once == "failed" || once.find("inf") != std::string::npos) continue;
    ++accepted;
    ASSERT_EQ(Rewritten(once), once) << text;
  }
  // Without this, a reader that refused almost everything would pass.
  EXPECT_GT(accepted, 1000);
}

TEST(JsonLocale, NumbersAndTimesIgnoreTheHostsLocale) {
  struct Grouping : std::numpunct<char> {
    char do_thousands_sep() const override { return '.'; }
    // Groups of one digit would turn 1234567 into 1.2.3.4.5.6.7 in a stream that follows the
    // global locale.
    std::string do_grouping() const override { return "\1"; }
  };
  // The new locale owns the facet and deletes it. Having no name, it leaves the C locale alone, so
  // setlocale has to follow.
  const std::locale before = std::locale::global(std::locale(std::locale::classic(), new Grouping));
  EXPECT_TRUE(std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "German")) << "use scripts/test";
  // Makes sure the decimal comma is really in force, or the checks below would prove nothing.
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");

  EXPECT_EQ(Rewritten("[1.5,1234567]"), "[1.5,1234567]");
  EXPECT_EQ(Rewritten("1" + std::string(100, '0') + ".0e-100"), "1") << "the whole number counts";
  EXPECT_EQ(Int32ToJson(-1234567), "-1234567");
  EXPECT_FALSE(StringToInt32("1.2"));
  EXPECT_EQ(DateTimeToString(DateTimeFromString("2019-11-28T10:05:03.25Z").value_or(DateTime())),
            "2019-11-28T10:05:03.250000Z");
  // Later tests share the process, so both locales go back. The checks above are EXPECT and not
  // ASSERT, so a failed one still lets control get here.
  std::locale::global(before);
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace Quorvale::Testing
