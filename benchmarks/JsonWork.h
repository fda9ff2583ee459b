#pragma once

#include <cstddef>

namespace Quorvale::Testing {

/// The nanoseconds a byte that it takes to parse, and then release, an array of records of about `size` bytes that lies
/// `depth` levels deep.
double JsonTimePerByte(std::size_t size, std::size_t depth);

}  // namespace Quorvale::Testing
