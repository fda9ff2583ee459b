#pragma once

#include <boost/container_hash/hash.hpp>
#include <boost/unordered_map.hpp>

#include <concepts>
#include <string>
#include <utility>
#include <vector>

namespace Quorvale {

/// A message field that may be unset, which is null in JSON. Unlike std::optional it always holds a value, the empty
/// one while it is unset, so that `value` can be read without asking first.
template <class T>
struct Optional {
  Optional() = default;
  Optional(T present) : value(std::move(present)), hasValue(true) {}
  /// A null pointer gives an unset text.
  Optional(const char* text) requires std::same_as<T, std::string> : value(text != nullptr ? text : ""),
                                                                     hasValue(text != nullptr) {}

  friend bool operator==(const Optional& left, const Optional& right) {
    return left.hasValue == right.hasValue && (!left.hasValue || left.value == right.value);
  }

  T value{};
  bool hasValue = false;
};

using OptionalString = Optional<std::string>;

/// Boost's containers find this by its name.
inline std::size_t hash_value(const OptionalString& text) { return boost::hash_value(text.value); }

using StringList = std::vector<OptionalString>;
/// The keys are always set.
using StringMap = boost::unordered_map<OptionalString, OptionalString>;

}  // namespace Quorvale
