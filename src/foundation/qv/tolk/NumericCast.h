#pragma once

#include <concepts>
#include <utility>

#include "foundation/qv/tolk/Exception.h"

namespace qv::tolk {

/// The same number in another integer type. Throws OutOfRange when that type does not have it.
template <std::integral To, std::integral From>
To NumericCast(From number) {
  if (!std::in_range<To>(number)) throw exception::OutOfRange(__FILE__, __LINE__);
  return static_cast<To>(number);
}

}  // namespace qv::tolk
