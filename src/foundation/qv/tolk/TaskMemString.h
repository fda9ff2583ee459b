#pragma once

#include <cstdint>
#include <string_view>

namespace qv::tolk {

/// A zero-terminated string of char or char16_t in task memory. Throws std::bad_alloc when that runs out, and
/// OutOfRange for a size beyond 32 bits. A null pointer always counts as the empty text.
template <class Char>
class TaskMemString {
 public:
  TaskMemString(const Char* characters, std::uint32_t length);
  /// The UTF-16 string converts the text from the ANSI code page, and throws WinError when it cannot.
  explicit TaskMemString(const char* text);
  TaskMemString(const TaskMemString& other) : TaskMemString(other.begin, other.Length()) {}
  TaskMemString& operator=(const TaskMemString& other);
  ~TaskMemString() { Release(); }

  /// `characters` may point into this string. Its own first character changes nothing, whatever the length.
  /// The storage is kept when the text fits and fills at least half of it.
  void Assign(const Char* characters, std::uint32_t length);

  const Char* Data() const { return begin; }
  std::uint32_t Length() const { return static_cast<std::uint32_t>(end - begin); }
  std::uint32_t Capacity() const { return static_cast<std::uint32_t>(capacityEnd - begin); }
  std::basic_string_view<Char> View() const { return {begin, Length()}; }

  /// Frees the storage. Data is null until something is assigned.
  void Release();

 private:
  TaskMemString() = default;
  void Reallocate(std::uint32_t capacity);
  void SetLength(std::uint32_t length);

  Char* begin = nullptr;
  Char* end = nullptr;
  Char* capacityEnd = nullptr;  // One character more is allocated, for the terminator.
};

extern template class TaskMemString<char>;
extern template class TaskMemString<char16_t>;

}  // namespace qv::tolk
