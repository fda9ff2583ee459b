/*
 * Tests checked 32-bit arithmetic, code page conversion, the TaskMemString storage and the
 * exceptions that these throw. The exceptions carry the source file and line of the throw, so
 * several tests look at those fields and not just at the type. Conversions go through Widen, which
 * runs AnsiToWide both with and without a buffer. The operating system error test depends on the
 * last failure of the calling thread, so nothing may come between the failing call and the
 * exception object.
 */
#include <array>

#include "foundation/qv/tolk/NumericCast.h"
#include "foundation/qv/tolk/SafeInteger.h"
#include "foundation/qv/tolk/osdep/AnsiToWide.h"
#include "foundation/qv/tolk/osdep/OSException.h"
#include "foundation/qv/tolk/osdep/_GetCodePageID.h"
#include "platform/CodePage.h"
#include "support/Expectations.h"
#include "support/TempFolder.h"

namespace Quorvale::Testing {
namespace {

using namespace qv::tolk;

std::u16string Widen(std::string_view text, const char* encoding, std::size_t room = 8) {
  std::u16string wide(room, u'?');
  char16_t* end = wide.data() + room;
  // The end pointer goes in as the limit of the buffer and comes back as the end of the written
  // text, so "abc" in a room of 8 returns three units. The second call has no buffer and must
  // report the same count.
  const std::size_t units = osdep::AnsiToWide(text.data(), text.data() + text.size(), encoding, wide.data(), end);
  EXPECT_EQ(units, osdep::AnsiToWide(text.data(), text.data() + text.size(), encoding));
  return {wide.data(), end};
}

TEST(Tolk, ArithmeticAndCastsThrowInsteadOfWrapping) {
  EXPECT_EQ(SafeInteger(0xFFFFFFFE).Add(1).Value(), 0xFFFFFFFFU);
  EXPECT_THROW(SafeInteger(0xFFFFFFFF).Add(1), exception::OutOfRange);
  // 0x7FFFFFFF is the largest value that can be doubled: it gives 0xFFFFFFFE, while twice
  // 0x80000000 is 2^32 and no longer fits in 32 bits.
  EXPECT_EQ(SafeInteger(0x7FFFFFFF).Double().Value(), 0xFFFFFFFEU);
  EXPECT_THROW(SafeInteger(0x80000000).Double(), exception::OutOfRange);
  EXPECT_EQ(NumericCast<std::int32_t>(-2147483648LL), INT32_MIN);
  try {
    NumericCast<std::int32_t>(-2147483649LL);
    FAIL();
  } catch (const exception::Exception& error) {
    EXPECT_STREQ(error.what(), "Out of range");
    EXPECT_EQ(error.code(), 0x8ABC7007);
    EXPECT_STREQ(error.file, "src/foundation/qv/tolk/NumericCast.h");
    EXPECT_GT(error.line, 0U);
  }
}

TEST(Tolk, EveryThrowRecordsWhereItHappened) {
  using Place = std::pair<std::string, std::uint32_t>;
  // Turns the outcome into a value that can be compared. An action that does not throw gives "no
  // failure", which matches none of the expected paths.
  const auto placeOf = [](const auto& action) {
    try {
      action();
    } catch (const exception::Exception& error) {
      return Place(error.file != nullptr ? error.file : "no file", error.line);
    }
    return Place("no failure", 0);
  };
  const Place add = placeOf([] { SafeInteger(0xFFFFFFFF).Add(1); });
  const Place twice = placeOf([] { SafeInteger(0x80000000).Double(); });
  EXPECT_EQ(add.first, "src/foundation/qv/tolk/SafeInteger.h");
  EXPECT_EQ(twice.first, add.first);
  // Different lines within one file show that the place is that of the throw itself and not of a
  // shared helper.
  EXPECT_NE(twice.second, add.second);
  EXPECT_EQ(placeOf([] { osdep::_GetCodePageID("cp1252"); }).first, "src/foundation/qv/tolk/osdep/_GetCodePageID.h");
  const std::string_view text = "abc";
  EXPECT_EQ(placeOf([&] { osdep::AnsiToWide(text.data(), text.data() + text.size(), 12345U); }).first,
            "src/foundation/qv/tolk/osdep/AnsiToWide.cpp");

  // Taken once, so that the line passed in and the line expected later are the same number.
  const std::uint32_t line = __LINE__;
  const osdep::WinError error(__FILE__, line);
  const osdep::WinError copy = error;
  EXPECT_EQ(Place(copy.file, copy.line), Place(__FILE__, line));
  EXPECT_STREQ(copy.what(), error.what());
  EXPECT_EQ(copy.nativeError(), error.nativeError());
}

TEST(Tolk, ConvertsTheThreeCodePages) {
  EXPECT_EQ(Widen("abc", "US-ASCII"), u"abc");
  EXPECT_EQ(Widen("a\x93\xFA\x96\x7B", "cp932"), u"a\u65E5\u672C");
  EXPECT_EQ(Widen("", ""), u"");
  EXPECT_EQ(Widen("a\xFFz", "").size(), 3U) << "a byte that means nothing is replaced";
  // Encoding names are matched by case: "US-ASCII" is accepted above, the lower-case form is not.
  EXPECT_THROW(Widen("abc", "us-ascii"), exception::InvalidLocale);
  // Three units do not fit in a room of 2. A room of 0 is told apart from that and raises another
  // exception.
  EXPECT_THROW(Widen("abc", "", 2), osdep::WinError);
  EXPECT_THROW(Widen("abc", "", 0), exception::OutOfRange);

  EXPECT_EQ(TaskMemString<char16_t>(Platform::ToNarrowPath(u"b\u00fcro").c_str()).View(), u"b\u00fcro");
  EXPECT_EQ(*TaskMemString<char16_t>(nullptr).Data(), u'\0');
}

TEST(Tolk, AssigningKeepsFittingStorageAndSurvivesOddSources) {
  TaskMemString<char> text("0123456789");
  // Six characters fit in the storage for ten, which is therefore kept.
  text.Assign("abcdef", 6);
  EXPECT_EQ(text.Capacity(), 10U);
  // The source lies inside the string's own storage, so its characters must survive until they are
  // copied. The capacity is then 3, the length of the new text.
  text.Assign(text.Data() + 3, 3);
  EXPECT_STREQ(text.Data(), "def");
  EXPECT_EQ(text.Capacity(), 3U);
  // The length is an upper limit: of the 100 characters asked for, the two before the terminator
  // are taken.
  text.Assign(text.Data() + 1, 100);
  EXPECT_STREQ(text.Data(), "ef");

  const TaskMemString<char> copy = text;
  text.Assign(nullptr, 100);
  EXPECT_STREQ(text.Data(), "");
  text.Release();
  text = copy;
  EXPECT_STREQ(text.Data(), "ef");
}

TEST(Tolk, AnOperatingSystemErrorHasItsCodeAndATrimmedText) {
  const TempFolder folder;
  const std::string missing = (folder.path / "missing").string();
  // Opening a missing file sets the system's last error, which the next object picks up. Another
  // system call in between could replace it.
  ASSERT_EQ(std::fopen(missing.c_str(), "r"), nullptr);
  const osdep::WinError error(__FILE__, __LINE__);
  EXPECT_EQ(error.nativeError(), 2U);
  EXPECT_EQ(error.code(), 7U);
  EXPECT_THAT(std::string(error.what()), testing::AnyOf("No such file or directory", "File not found"));

  // The text is cut at its first line break, together with the full stop before it. Without a line
  // break the full stop stays.
  EXPECT_EQ(osdep::TrimSystemText("Text.\r\nMore"), "Text");
  EXPECT_EQ(osdep::TrimSystemText("No line end."), "No line end.");
  EXPECT_EQ(osdep::TrimSystemText("\r\n"), "");
}

}  // namespace
}  // namespace Quorvale::Testing
