#pragma once

#include <string>
#include <string_view>

namespace Quorvale {

/// The text as it stands between the quotation marks of a JSON string. It ends at its first NUL, as every text does for
/// the reader, so that what is sent on is what was examined. JSON is UTF-8, which a strict reader insists on, so each
/// maximal ill-formed subpart becomes U+FFFD, as ReplaceInvalidUtf8 gives it; well-formed text from 0x80 passes byte
/// for byte.
std::string JsonEscape(std::string_view text);

/// Appends the escaped text with its quotation marks.
void JsonWriteString(std::string& output, std::string_view text);

/// Decodes the contents of a String token into UTF-8. The whole result is empty when an escape is malformed or stands
/// for NUL or for half of a surrogate pair.
std::string JsonUnescapeString(std::string_view contents);

}  // namespace Quorvale
