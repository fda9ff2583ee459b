#pragma once

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "foundation/errors/CorvaneException.h"

namespace Quorvale::Corvane::MessageBus {

/// An ordered map that any thread may use. Values are handed out as copies, so what a caller fetched is used outside
/// the lock and survives its removal.
template <class Key, class Value>
class ThreadSafeMap {
 public:
  /// These two leave `value` alone when the key is absent.
  bool TryGet(const Key& key, Value& value) const {
    const std::lock_guard lock(mutex);
    const auto found = entries.find(key);
    if (found != entries.end()) value = found->second;
    return found != entries.end();
  }

  bool TryGetAndRemove(const Key& key, Value& value) {
    auto entry = Extract(key);
    if (entry) value = std::move(entry.mapped());
    return !entry.empty();
  }

  /// False when the key is present. It then keeps its value.
  bool AddIfAbsent(const Key& key, Value value) {
    const std::lock_guard lock(mutex);
    return entries.try_emplace(key, std::move(value)).second;
  }

  void Set(const Key& key, Value value) {
    const std::lock_guard lock(mutex);
    std::swap(entries[key], value);
  }

  void Remove(const Key& key) { Extract(key); }

  /// Removes the entry only if its value still satisfies `matches`, all under the lock.
  template <class Predicate>
  void RemoveIf(const Key& key, Predicate matches) {
    typename std::map<Key, Value>::node_type removed;  // Declared first, so that it is destroyed outside the lock.
    const std::lock_guard lock(mutex);
    const auto found = entries.find(key);
    if (found != entries.end() && matches(std::as_const(found->second))) removed = entries.extract(found);
  }

  bool Contains(const Key& key) const {
    const std::lock_guard lock(mutex);
    return entries.contains(key);
  }

  /// Throws CorvaneException when the key is absent.
  Value Get(const Key& key) const {
    Value value;
    if (!TryGet(key, value)) throw CorvaneException("Key not found.", Failure::kKeyNotFound);
    return value;
  }

  std::vector<Key> GetKeys() const {
    const std::lock_guard lock(mutex);
    std::vector<Key> keys;
    keys.reserve(entries.size());
    for (const auto& entry : entries) keys.push_back(entry.first);
    return keys;
  }

 private:
  auto Extract(const Key& key) {
    const std::lock_guard lock(mutex);
    return entries.extract(key);
  }

  mutable std::mutex mutex;  // Guards entries. A leaf lock: even a value's destructor runs outside it.
  std::map<Key, Value> entries;
};

}  // namespace Quorvale::Corvane::MessageBus
