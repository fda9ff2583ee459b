#pragma once

#include <cstdint>
#include <limits>

#include "foundation/qv/tolk/Exception.h"

namespace qv::tolk {

/// An unsigned 32-bit number whose arithmetic throws OutOfRange where it would wrap.
class SafeInteger {
 public:
  explicit SafeInteger(std::uint32_t value) : value(value) {}

  std::uint32_t Value() const { return value; }

  SafeInteger Add(std::uint32_t other) const {
    if (other > kMaximum - value) throw exception::OutOfRange(__FILE__, __LINE__);
    return SafeInteger(value + other);
  }

  SafeInteger Double() const {
    if (value > kMaximum / 2) throw exception::OutOfRange(__FILE__, __LINE__);
    return SafeInteger(value * 2);
  }

 private:
  static constexpr std::uint32_t kMaximum = std::numeric_limits<std::uint32_t>::max();

  std::uint32_t value;
};

}  // namespace qv::tolk
