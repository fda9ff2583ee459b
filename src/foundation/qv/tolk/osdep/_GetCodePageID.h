#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/qv/tolk/Exception.h"
#include "platform/CodePage.h"

namespace qv::tolk::osdep {

/// The code page of an encoding name; the empty name is the ANSI code page. Throws InvalidLocale for an unknown name.
inline std::uint32_t _GetCodePageID(std::string_view encoding) {
  if (encoding.empty()) return Quorvale::Platform::kAnsiCodePage;
  if (encoding == "US-ASCII") return Quorvale::Platform::kAsciiCodePage;
  if (encoding == "cp932") return Quorvale::Platform::kJapaneseCodePage;
  throw exception::InvalidLocale(__FILE__, __LINE__);
}

}  // namespace qv::tolk::osdep
