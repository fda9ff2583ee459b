#pragma once

#include <mutex>
#include <utility>

namespace Quorvale::Corvane::MessageBus {

/// One value that any thread may read or replace.
template <class Value>
class Locked {
 public:
  Value Get() const {
    const std::lock_guard lock(mutex);
    return value;
  }

  /// Returns the old value, which is thus destroyed outside the lock.
  Value Set(Value newValue) {
    const std::lock_guard lock(mutex);
    return std::exchange(value, std::move(newValue));
  }

 private:
  mutable std::mutex mutex;  // Guards value. A leaf lock.
  Value value{};
};

}  // namespace Quorvale::Corvane::MessageBus
