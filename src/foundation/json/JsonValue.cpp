#include "foundation/json/JsonValue.h"

#include <array>

namespace Quorvale {

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept {
  payload = std::exchange(other.payload, {});
  return *this;
}

JsonType JsonValue::GetType() const {
  static constexpr std::array kTypeOfAlternative{JsonType::None,   JsonType::Null,   JsonType::Bool,
                                                 JsonType::Number, JsonType::Number, JsonType::Number,
                                                 JsonType::String, JsonType::Array,  JsonType::Object};
  static_assert(kTypeOfAlternative.size() == std::variant_size_v<decltype(payload)>);
  return kTypeOfAlternative[payload.index()];
}

JsonNumberFlags JsonValue::GetNumberFlags() const {
  if (std::holds_alternative<std::int64_t>(payload)) return JsonNumberFlags::Int64;
  if (std::holds_alternative<std::uint64_t>(payload)) return JsonNumberFlags::UInt64;
  return JsonNumberFlags::Double;
}

double JsonValue::AsDouble() const {
  if (const auto* integer = std::get_if<std::int64_t>(&payload)) return static_cast<double>(*integer);
  if (const auto* integer = std::get_if<std::uint64_t>(&payload)) return static_cast<double>(*integer);
  return std::get<double>(payload);
}

JsonValue::Array& JsonValue::SetArray() { return *payload.emplace<std::unique_ptr<Array>>(std::make_unique<Array>()); }

JsonValue::Object& JsonValue::SetObject() {
  return *payload.emplace<std::unique_ptr<Object>>(std::make_unique<Object>());
}

const JsonValue* JsonValue::FindMember(std::string_view key) const {
  if (GetType() != JsonType::Object) return nullptr;
  const auto found = AsObject().find(key);
  return found == AsObject().end() ? nullptr : &found->second;
}

const JsonValue* JsonValue::FindMember(std::string_view key, JsonType type) const {
  const JsonValue* member = FindMember(key);
  return member != nullptr && member->GetType() == type ? member : nullptr;
}

JsonValue& JsonValue::GetOrAddMember(const std::string& key) {
  if (GetType() != JsonType::Object) SetObject();
  return (*std::get<std::unique_ptr<Object>>(payload))[key];
}

JsonValue* JsonValue::GetOrAddArrayMember(const std::string& key) {
  JsonValue& member = GetOrAddMember(key);
  if (member.GetType() != JsonType::Array) member.SetArray();
  return &member;
}

JsonValue* JsonValue::GetOrAddObjectMember(const std::string& key) {
  JsonValue& member = GetOrAddMember(key);
  if (member.GetType() != JsonType::Object) member.SetObject();
  return &member;
}

void JsonValue::SetNumberMember(const std::string& key, double number) { GetOrAddMember(key).SetDouble(number); }

void JsonValue::SetStringMember(const std::string& key, std::string text) {
  GetOrAddMember(key).SetString(std::move(text));
}

void JsonValue::DeepCopy(const JsonValue& source) {
  JsonValue copy;
  std::visit(
      [&copy]<class Content>(const Content& content) {
        if constexpr (std::is_same_v<Content, std::unique_ptr<std::string>>) {
          copy.SetString(*content);
        } else if constexpr (std::is_same_v<Content, std::unique_ptr<Array>>) {
          Array& elements = copy.SetArray();
          for (const JsonValue& element : *content) elements.emplace_back().DeepCopy(element);
        } else if constexpr (std::is_same_v<Content, std::unique_ptr<Object>>) {
          Object& members = copy.SetObject();
          for (const auto& [key, member] : *content) members[key].DeepCopy(member);
        } else {
          copy.payload = content;
        }
      },
      source.payload);
  *this = std::move(copy);
}

}  // namespace Quorvale
