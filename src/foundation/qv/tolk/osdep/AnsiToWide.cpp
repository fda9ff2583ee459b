#include "foundation/qv/tolk/osdep/AnsiToWide.h"

#include "foundation/qv/tolk/NumericCast.h"
#include "foundation/qv/tolk/osdep/OSException.h"
#include "foundation/qv/tolk/osdep/_GetCodePageID.h"
#include "platform/CodePage.h"

namespace qv::tolk::osdep {
namespace {

std::size_t Convert(const char* begin, const char* end, std::uint32_t codePage, char16_t* output,
                    std::ptrdiff_t capacity) {
  if (begin == end) return 0;
  const std::int32_t units = Quorvale::Platform::ConvertToUtf16(codePage, begin, NumericCast<std::int32_t>(end - begin),
                                                                output, NumericCast<std::int32_t>(capacity));
  if (units == 0) throw WinError(__FILE__, __LINE__);
  return static_cast<std::size_t>(units);
}

}  // namespace

std::size_t AnsiToWide(const char* begin, const char* end, std::uint32_t codePage) {
  return Convert(begin, end, codePage, nullptr, 0);
}

std::size_t AnsiToWide(const char* begin, const char* end, std::string_view encoding) {
  return AnsiToWide(begin, end, _GetCodePageID(encoding));
}

std::size_t AnsiToWide(const char* begin, const char* end, std::uint32_t codePage, char16_t* output,
                       char16_t*& outputEnd) {
  // The system takes an empty output area for a question, and would report units that it never wrote.
  if (begin != end && output == outputEnd) throw exception::OutOfRange(__FILE__, __LINE__);
  const std::size_t units = Convert(begin, end, codePage, output, outputEnd - output);
  outputEnd = output + units;
  return units;
}

std::size_t AnsiToWide(const char* begin, const char* end, std::string_view encoding, char16_t* output,
                       char16_t*& outputEnd) {
  return AnsiToWide(begin, end, _GetCodePageID(encoding), output, outputEnd);
}

}  // namespace qv::tolk::osdep
