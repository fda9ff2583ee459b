#include "support/AllocationFailure.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace Quorvale::Testing {
namespace {

constexpr std::size_t kNoSize = 0;

std::atomic<std::size_t> failingSize = kNoSize;
thread_local bool failingHere = false;
std::atomic<bool> failed = false;

// Called by every allocation of the program, so it touches the shared size only when that is the size asked for.
bool TakeFailure(std::size_t size) {
  if (failingHere) {
    failingHere = false;
  } else {
    std::size_t armed = size;
    if (size == kNoSize || failingSize.load(std::memory_order_relaxed) != size) return false;
    if (!failingSize.compare_exchange_strong(armed, kNoSize)) return false;
  }
  failed = true;
  return true;
}

}  // namespace

AllocationFailure::AllocationFailure(std::size_t size) {
  failed = false;
  failingSize = size;
}

AllocationFailure::AllocationFailure() {
  failed = false;
  failingHere = true;
}

AllocationFailure::~AllocationFailure() {
  failingSize = kNoSize;
  failingHere = false;
}

bool AllocationFailure::Happened() const { return failed; }

}  // namespace Quorvale::Testing

// Only the plain forms are replaced, with their deletes, so that each allocation is freed by its own kind. The others
// stay the runtime's, or a sanitizer's.
void* operator new(std::size_t size) {
  if (Quorvale::Testing::TakeFailure(size)) throw std::bad_alloc();
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  if (Quorvale::Testing::TakeFailure(size)) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t /*size*/) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t& /*tag*/) noexcept { std::free(memory); }
