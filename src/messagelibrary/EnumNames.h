#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "foundation/json/Optional.h"

namespace Quorvale {

/// The name of a value, given the names of the consecutive values from `first`. Empty when it is unset or has none.
template <class Enum>
std::string EnumToString(const Optional<Enum>& field, Enum first, std::initializer_list<const char*> names) {
  const std::int64_t index = static_cast<std::int64_t>(field.value) - static_cast<std::int64_t>(first);
  return field.hasValue && index >= 0 && index < std::ssize(names) ? names.begin()[index] : "";
}

/// Null when the field is unset, else its name in quotation marks.
template <class Enum>
std::string EnumToJson(const Optional<Enum>& field, const std::string& name) {
  return field.hasValue ? '"' + name + '"' : "null";
}

}  // namespace Quorvale
