#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>

#include "foundation/json/JsonTokenizer.h"

namespace Quorvale {

/// These convert the whole of a Number token, the same in every locale. They fail only for a token without digits.
/// An integer out of range gives the nearest limit, a double out of range gives an infinity or zero.
bool JsonParseDouble(const JsonToken& token, double& value);
bool JsonParseInt64(const JsonToken& token, std::int64_t& value);
bool JsonParseUInt64(const JsonToken& token, std::uint64_t& value);

/// The integer that equals `number`, if the type has one.
template <std::signed_integral Integer>
std::optional<Integer> ToExactInteger(double number) {
  constexpr auto kLowest = static_cast<double>(std::numeric_limits<Integer>::min());
  if (number >= kLowest && number < -kLowest) {
    const auto integer = static_cast<Integer>(number);
    if (static_cast<double>(integer) == number) return integer;
  }
  return std::nullopt;
}

}  // namespace Quorvale
