#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Quorvale {

/// None is a fresh or cleared value. It has no JSON text.
enum class JsonType : std::uint32_t { None, Null, Bool, Number, String, Array, Object };

/// How a Number is held. Only integers beyond 2^53 are read as Int64 or UInt64.
enum class JsonNumberFlags : std::uint32_t { Double, Int64, UInt64 };

/// One node of a JSON document, which owns everything below it. A tree belongs to one thread at a time.
class JsonValue {
 public:
  using Array = std::vector<JsonValue>;
  /// Members stand in the byte order of their keys.
  using Object = std::map<std::string, JsonValue, std::less<>>;

  JsonValue() = default;
  explicit JsonValue(std::string text) { SetString(std::move(text)); }
  JsonValue(JsonValue&& other) noexcept : payload(std::exchange(other.payload, {})) {}
  JsonValue& operator=(JsonValue&& other) noexcept;

  JsonType GetType() const;
  JsonNumberFlags GetNumberFlags() const;

  /// Each of these throws std::bad_variant_access for a value of another kind.
  bool AsBool() const { return std::get<bool>(payload); }
  std::int64_t AsInt64() const { return std::get<std::int64_t>(payload); }
  std::uint64_t AsUInt64() const { return std::get<std::uint64_t>(payload); }
  /// Any Number, rounded if it must be.
  double AsDouble() const;
  const std::string& AsString() const { return *std::get<std::unique_ptr<std::string>>(payload); }
  const Array& AsArray() const { return *std::get<std::unique_ptr<Array>>(payload); }
  const Object& AsObject() const { return *std::get<std::unique_ptr<Object>>(payload); }

  void Clear() { payload = std::monostate(); }
  void SetNull() { payload = nullptr; }
  void SetBool(bool value) { payload = value; }
  void SetDouble(double value) { payload = value; }
  void SetInt64(std::int64_t value) { payload = value; }
  void SetUInt64(std::uint64_t value) { payload = value; }
  void SetString(std::string text) { payload = std::make_unique<std::string>(std::move(text)); }
  /// These two make the value an empty container and return it for filling.
  Array& SetArray();
  Object& SetObject();

  /// Null when there is no such member, or when this is not an Object.
  const JsonValue* FindMember(std::string_view key) const;
  /// The same, and null too when the member is of another kind.
  const JsonValue* FindMember(std::string_view key, JsonType type) const;

  /// These make this value an Object if it is not one. A member of the wanted kind keeps its contents; any other is
  /// replaced.
  JsonValue* GetOrAddArrayMember(const std::string& key);
  JsonValue* GetOrAddObjectMember(const std::string& key);
  void SetNumberMember(const std::string& key, double number);
  void SetStringMember(const std::string& key, std::string text);

  /// Replaces this value by a copy of the whole of `source`. There is no other way to copy.
  void DeepCopy(const JsonValue& source);

  /// Reads a text that is exactly one JSON value with white space around it, in time linear in its length. After a
  /// failure the value is untouched or partly built, and is to be discarded.
  bool Parse(const char* text);
  /// Reads the value at `cursor`, whatever follows it, and moves the cursor past it.
  bool ParseValue(const char*& cursor);

  /// Compact JSON, the same in every locale. Members and elements that are None are left out.
  std::string Serialize() const;

 private:
  JsonValue& GetOrAddMember(const std::string& key);

  std::variant<std::monostate, std::nullptr_t, bool, double, std::int64_t, std::uint64_t, std::unique_ptr<std::string>,
               std::unique_ptr<Array>, std::unique_ptr<Object>>
      payload;
};

}  // namespace Quorvale
