#include "foundation/json/JsonNumber.h"

#include <algorithm>
#include <charconv>

namespace Quorvale {
namespace {

template <class Integer>
bool ParseSaturating(std::string_view text, Integer& value) {
  const std::errc error = std::from_chars(text.data(), text.data() + text.size(), value).ec;
  if (error == std::errc::result_out_of_range) {
    value = text.starts_with('-') ? std::numeric_limits<Integer>::min() : std::numeric_limits<Integer>::max();
  }
  return error != std::errc::invalid_argument;
}

// Of a number that no double can hold: is it too large, or too close to zero?
bool IsTooLarge(std::string_view text) {
  const std::size_t exponentMark = std::min(text.find_first_of("eE"), text.size());
  const std::size_t point = std::min(text.find('.'), exponentMark);
  const std::size_t firstDigit = text.find_first_of("123456789");

  std::int64_t exponent = 0;
  std::string_view exponentText = text.substr(std::min(exponentMark + 1, text.size()));
  if (exponentText.starts_with('+')) exponentText.remove_prefix(1);
  ParseSaturating(exponentText, exponent);
  return exponent > static_cast<std::int64_t>(firstDigit) - static_cast<std::int64_t>(point);
}

}  // namespace

bool JsonParseDouble(const JsonToken& token, double& value) {
  const std::errc error = std::from_chars(token.start, token.start + token.length, value).ec;
  if (error == std::errc::result_out_of_range) {
    const double magnitude = IsTooLarge(token.Text()) ? std::numeric_limits<double>::infinity() : 0.0;
    value = *token.start == '-' ? -magnitude : magnitude;
  }
  return error != std::errc::invalid_argument;
}

bool JsonParseInt64(const JsonToken& token, std::int64_t& value) { return ParseSaturating(token.Text(), value); }

bool JsonParseUInt64(const JsonToken& token, std::uint64_t& value) { return ParseSaturating(token.Text(), value); }

}  // namespace Quorvale
