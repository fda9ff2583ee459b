#include "foundation/qv/tolk/TaskMemString.h"

#include <algorithm>
#include <functional>
#include <new>
#include <string>

#include "foundation/qv/tolk/NumericCast.h"
#include "foundation/qv/tolk/SafeInteger.h"
#include "foundation/qv/tolk/osdep/AnsiToWide.h"
#include "platform/TaskMemory.h"

namespace qv::tolk {
namespace {

class BadAllocation : public std::bad_alloc {
 public:
  const char* what() const noexcept override { return "bad allocation"; }
};

}  // namespace

// Both constructors delegate, so that the destructor frees the storage when their bodies throw.
template <class Char>
TaskMemString<Char>::TaskMemString(const Char* characters, std::uint32_t length) : TaskMemString() {
  Assign(characters, length);
}

template <class Char>
TaskMemString<Char>::TaskMemString(const char* text) : TaskMemString() {
  const std::string_view narrow = text != nullptr ? text : "";
  const auto length = NumericCast<std::uint32_t>(narrow.size());
  if constexpr (std::is_same_v<Char, char>) {
    Assign(narrow.data(), length);
  } else {
    const char* narrowEnd = narrow.data() + length;
    Reallocate(NumericCast<std::uint32_t>(osdep::AnsiToWide(narrow.data(), narrowEnd, "")));
    end = capacityEnd;
    osdep::AnsiToWide(narrow.data(), narrowEnd, "", begin, end);
    SetLength(Length());
  }
}

template <class Char>
TaskMemString<Char>& TaskMemString<Char>::operator=(const TaskMemString& other) {
  if (this != &other) Assign(other.begin, other.Length());
  return *this;
}

template <class Char>
void TaskMemString<Char>::Assign(const Char* characters, std::uint32_t length) {
  if (characters == nullptr) {
    length = 0;
  } else if (characters == begin) {
    return;
  }
  const bool inside = std::less<>()(begin, characters) && std::less_equal<>()(characters, capacityEnd);
  if (inside) length = std::min(length, characters < end ? static_cast<std::uint32_t>(end - characters) : 0);

  // Grow before the copy and shrink after it, so that a source inside the storage is still there when it is read.
  if (begin == nullptr || length > Capacity()) Reallocate(length);
  if (length > 0) std::char_traits<Char>::move(begin, characters, length);
  SetLength(length);
  if (std::uint64_t{length} * 2 < Capacity()) Reallocate(length);
}

template <class Char>
void TaskMemString<Char>::Release() {
  Quorvale::Platform::FreeTaskMemory(begin);
  begin = end = capacityEnd = nullptr;
}

template <class Char>
void TaskMemString<Char>::Reallocate(std::uint32_t capacity) {
  const SafeInteger characters = SafeInteger(capacity).Add(1);
  const std::uint32_t bytes = (sizeof(Char) == 1 ? characters : characters.Double()).Value();
  const std::uint32_t length = std::min(Length(), capacity);
  void* storage = begin == nullptr ? Quorvale::Platform::AllocateTaskMemory(bytes)
                                   : Quorvale::Platform::ReallocateTaskMemory(begin, bytes);
  if (storage == nullptr) throw BadAllocation();
  begin = static_cast<Char*>(storage);
  capacityEnd = begin + capacity;
  SetLength(length);
}

template <class Char>
void TaskMemString<Char>::SetLength(std::uint32_t length) {
  end = begin + length;
  *end = Char();
}

template class TaskMemString<char>;
template class TaskMemString<char16_t>;

}  // namespace qv::tolk
