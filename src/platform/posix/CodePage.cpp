/*
 * Converts text to UTF-16 through iconv and passes paths through unchanged, since the narrow form
 * is the native one here. ConvertToUtf16 picks the charset, converts into a string of its own and
 * copies that out only if it fits, so a failed call leaves the output untouched. Errors are left
 * in errno, where LastError finds them.
 */
#include "platform/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <memory>

namespace Quorvale::Platform {
namespace {

// With the byte order in its name, the charset makes iconv write no byte order mark in front of
// the text.
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
constexpr char16_t kReplacementCharacter = u'\uFFFD';

const char* CharsetOf(std::uint32_t codePage) {
  switch (codePage) {
    case kAnsiCodePage:
      return "UTF-8";
    case kAsciiCodePage:
      return "ASCII";
    case kJapaneseCodePage:
      return "CP932";
    default:
      return nullptr;
  }
}

std::u16string Convert(iconv_t converter, const char* text, std::size_t length) {
  std::u16string wide(length, u'\0');  // None of the code pages gives more units than it takes bytes.
  char* input = const_cast<char*>(text);
  std::size_t used = 0;
  while (length > 0) {
    char* output = reinterpret_cast<char*>(wide.data() + used);
    std::size_t room = (wide.size() - used) * sizeof(char16_t);
    // Stops at the first byte it cannot convert and moves the input and output positions up to
    // there. For "A", 0xFF, "B" in UTF-8, 6 bytes of room become 4, so `used` is 1.
    iconv(converter, &input, &length, &output, &room);
    used = wide.size() - room / sizeof(char16_t);
    if (length > 0) {
      // One replacement stands for one skipped byte, so the result still has no more units than
      // the text has bytes, and the loop always moves on.
      wide.at(used++) = kReplacementCharacter;
      ++input;
      --length;
    }
  }
  wide.resize(used);
  return wide;
}

std::int32_t Fail(int error) {
  errno = error;
  return 0;
}

}  // namespace

std::int32_t ConvertToUtf16(std::uint32_t codePage, const char* text, std::int32_t length, char16_t* output,
                            std::int32_t capacity) {
  const char* charset = CharsetOf(codePage);
  if (charset == nullptr || length <= 0 || capacity < 0) return Fail(EINVAL);
  iconv_t converter = iconv_open(kUtf16, charset);
  if (reinterpret_cast<std::intptr_t>(converter) == -1) return 0;
  const std::unique_ptr<void, int (*)(iconv_t)> owner(converter, &iconv_close);

  const std::u16string wide = Convert(converter, text, static_cast<std::size_t>(length));
  const auto units = static_cast<std::int32_t>(wide.size());
  // The count needs the full conversion, but the output is not touched and may be null.
  if (capacity == 0) return units;
  if (units > capacity) return Fail(E2BIG);
  std::ranges::copy(wide, output);
  return units;
}

std::string ToNarrowPath(const std::filesystem::path& path) { return path.native(); }

std::filesystem::path FromNarrowPath(const std::string& text) { return text; }

}  // namespace Quorvale::Platform
