/*
 * Runs QuotedFileName over a table of names and compares each result with the exact bytes
 * expected, then with the length limit. The cases cover escaping, dropped control bytes,
 * ill-formed UTF-8 and shortening, mostly at or next to the point where the name has to be cut.
 */
#include "support/Expectations.h"
#include "webservice/files/Attachment.h"

namespace Quorvale::Testing {
namespace {

using LUMO::kMaxQuotedFileNameLength;
using LUMO::QuotedFileName;

// Repeats a whole byte sequence, which the fill constructor used in Xs cannot do because it takes
// a single char.
std::string Repeated(std::string_view text, std::size_t count) {
  std::string repeated;
  for (std::size_t index = 0; index < count; ++index) repeated += text;
  return repeated;
}

std::string Xs(std::size_t count) { return std::string(count, 'x'); }

TEST(Attachment, ALongFileNameLosesTheEndOfItsStemBetweenTwoCharacters) {
  // Four bytes in UTF-8, against two for acute and three for replacement, so a cut can land inside
  // any of them.
  const std::string smile = "\xF0\x9F\x98\x80";
  const std::string acute = "\xC3\xA9";
  const std::string replacement = "\xEF\xBF\xBD";
  // Lengths count output bytes, after escaping and replacement. With 249 x's, the escaped quote
  // takes two bytes and ".csv" four, giving 255; with 250 the total is 256, so the whole escape
  // goes. An extension of 253 bytes with its dot leaves two, too few for a four-byte character, so
  // it is dropped and 63 characters fill 252 bytes.
  const std::tuple<const char*, std::string, std::string> cases[] = {
      {"short", "report.csv", "report.csv"},
      {"at the limit", Xs(251) + ".csv", Xs(251) + ".csv"},
      {"one byte over", Xs(252) + ".csv", Xs(251) + ".csv"},
      {"at the limit when escaped", Xs(249) + "\".csv", Xs(249) + "\\\".csv"},
      {"an escape at the cut", Xs(250) + "\".csv", Xs(250) + ".csv"},
      {"dropped control bytes count for nothing", Xs(251) + "\r\n.csv", Xs(251) + ".csv"},
      {"two bytes at the cut", Xs(250) + acute + ".csv", Xs(250) + ".csv"},
      {"four bytes at the cut", Xs(249) + smile + smile + ".csv", Xs(249) + ".csv"},
      {"four bytes that fit", Xs(247) + smile + smile + ".csv", Xs(247) + smile + ".csv"},
      {"only the last extension", Xs(300) + ".tar.gz", Xs(252) + ".gz"},
      {"a long extension", Xs(300) + "." + Repeated("e", 250), "xxxx." + Repeated("e", 250)},
      {"an extension beyond the limit", "report." + Repeated("e", 300), "report." + Repeated("e", 248)},
      {"an extension without room for a character", Repeated(smile, 100) + "." + Repeated("e", 252),
       Repeated(smile, 63)},
      {"a name that is all extension", "." + Xs(300), "." + Xs(254)},
      {"no extension", Xs(20'000), Xs(255)},
      {"no extension and two bytes at the cut", Repeated(acute, 200), Repeated(acute, 127)},
      {"ill-formed bytes", "r\xFF\xC3(t\xE2\x82.csv", "r" + replacement + replacement + "(t" + replacement + ".csv"},
      {"a replacement that fits", Xs(248) + "\xFF.csv", Xs(248) + replacement + ".csv"},
      {"a replacement at the cut", Xs(250) + "\xFF.csv", Xs(250) + ".csv"},
      {"an ill-formed extension", Xs(300) + ".\xC3", Xs(251) + "." + replacement},
  };
  for (const auto& [name, fileName, expected] : cases) {
    const std::string quoted = QuotedFileName(fileName);
    EXPECT_EQ(quoted, expected) << name;
    // Also guards the table itself, since an expected value above the limit fails here even when
    // the result matches it.
    EXPECT_LE(quoted.size(), kMaxQuotedFileNameLength) << name;
  }
}

}  // namespace
}  // namespace Quorvale::Testing
