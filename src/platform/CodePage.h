#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace Quorvale::Platform {

/// Code pages by their Windows numbers. Outside Windows the ANSI code page is UTF-8.
inline constexpr std::uint32_t kAnsiCodePage = 0;
inline constexpr std::uint32_t kAsciiCodePage = 20127;
inline constexpr std::uint32_t kJapaneseCodePage = 932;

/// Converts a text that is not empty and returns the number of UTF-16 units. With a capacity of 0 it only counts them.
/// Bytes that mean nothing in the code page are replaced. Returns 0 for an unknown code page or too little room, and
/// LastError then says which.
std::int32_t ConvertToUtf16(std::uint32_t codePage, const char* text, std::int32_t length, char16_t* output,
                            std::int32_t capacity);

/// A path in the ANSI code page, as C libraries and error texts take it.
std::string ToNarrowPath(const std::filesystem::path& path);

/// The path that a text in the ANSI code page names.
std::filesystem::path FromNarrowPath(const std::string& text);

}  // namespace Quorvale::Platform
