#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

/// Converts narrow text, in a code page or a named encoding, to UTF-16. No terminator is read or written.
/// Throws WinError when the system refuses, OutOfRange beyond 2^31 - 1 units and InvalidLocale for an unknown name.
namespace qv::tolk::osdep {

/// The number of units that the text needs.
std::size_t AnsiToWide(const char* begin, const char* end, std::uint32_t codePage);
std::size_t AnsiToWide(const char* begin, const char* end, std::string_view encoding);

/// Writes into the output area, moves `outputEnd` to just past the units written and returns their number.
std::size_t AnsiToWide(const char* begin, const char* end, std::uint32_t codePage, char16_t* output,
                       char16_t*& outputEnd);
std::size_t AnsiToWide(const char* begin, const char* end, std::string_view encoding, char16_t* output,
                       char16_t*& outputEnd);

}  // namespace qv::tolk::osdep
