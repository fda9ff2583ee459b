/*
 * Converts between code pages and UTF-16 with the Windows functions, which leave their error where
 * GetLastError finds it.
 */
#include "platform/CodePage.h"

#include <windows.h>

namespace Quorvale::Platform {

// The casts between the two character types rely on this.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::int32_t ConvertToUtf16(std::uint32_t codePage, const char* text, std::int32_t length, char16_t* output,
                            std::int32_t capacity) {
  return MultiByteToWideChar(codePage, 0, text, length, reinterpret_cast<wchar_t*>(output), capacity);
}

std::string ToNarrowPath(const std::filesystem::path& path) {
  const std::wstring& wide = path.native();
  const auto convert = [&wide](char* output, int capacity) {
    return WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), output, capacity, nullptr,
                               nullptr);
  };
  // The first call only measures. Lengths are passed explicitly, so no terminating zero is
  // counted, and an empty path gives an empty text.
  const int length = convert(nullptr, 0);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  convert(narrow.data(), length);
  return narrow;
}

std::filesystem::path FromNarrowPath(const std::string& text) {
  const auto length = static_cast<int>(text.size());
  std::wstring wide(text.size(), L'\0');  // No code page gives more units than it takes bytes.
  // Cuts the string to the units written: a two-byte character of code page 932 that becomes one
  // unit shrinks it from 2 to 1.
  wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), length)));
  return wide;
}

}  // namespace Quorvale::Platform
