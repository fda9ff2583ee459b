#pragma once

#include <cstddef>

namespace Quorvale::Testing {

/// Makes one allocation through the global operator new fail with std::bad_alloc while it lives: the first of exactly
/// a given size, by any thread, or the first by the thread that made it. The program that links AllocationFailure.cpp
/// has its operator new replaced for good, so it must be a test program of its own. One lives at a time.
class AllocationFailure {
 public:
  /// The first allocation of `size` bytes, which is above 0.
  explicit AllocationFailure(std::size_t size);
  /// The first allocation by this thread.
  AllocationFailure();
  AllocationFailure(const AllocationFailure&) = delete;
  AllocationFailure& operator=(const AllocationFailure&) = delete;
  ~AllocationFailure();

  /// Any thread may ask.
  bool Happened() const;
};

}  // namespace Quorvale::Testing
