#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Quorvale {

/// The first character of a UTF-8 text: a well-formed sequence, or else the maximal subpart of an ill-formed one, which
/// a decoder replaces by one U+FFFD. An overlong form, a surrogate, a code point above U+10FFFF and a stray
/// continuation byte are ill-formed; so is a sequence that the text ends inside. Pure functions: any thread.
struct Utf8Character {
  std::size_t length = 0;  // In bytes; 0 only for the empty text.
  bool wellFormed = false;
};

Utf8Character FirstUtf8Character(std::string_view text);

/// The number of bytes from the text's start that are well-formed UTF-8: the whole text when it is well-formed. ASCII
/// is tested a word at a time, so that checking a text costs little beside writing it.
std::size_t WellFormedUtf8Length(std::string_view text);

/// The text with every maximal ill-formed subpart replaced by U+FFFD, as a decoder reads it. A well-formed text comes
/// back byte for byte.
std::string ReplaceInvalidUtf8(std::string_view text);

}  // namespace Quorvale
