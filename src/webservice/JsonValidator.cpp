/*
 * Walks a request body and the parsed schema side by side and stops at the first mismatch.
 * Validate parses the body and hands it to ValidateNode, which checks the type of one level;
 * ValidateProperties then goes through the rules, and ValidateProperty returns to ValidateNode for
 * nested objects and array elements. A level's rules are built when the walk reaches it, so the
 * recursion goes no deeper than the schema. An empty Verdict means that no violation was found.
 */
#include "webservice/JsonValidator.h"

#include <boost/algorithm/string/case_conv.hpp>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace Quorvale::LUMO {
namespace {

struct PropertyRule {
  std::string name;
  bool required;
  /// As the schema writes it.
  std::string typeName;
  JsonType type;
  // Refers into the schema that the rule was built from, so a rule must not outlive it.
  const JsonValue& schema;
};

/// One level of a schema. The rules of an array are those of its elements.
struct SchemaNode {
  JsonType type = JsonType::None;
  std::vector<PropertyRule> rules;
};

struct Violation {
  const char* errorId;
  Inserts inserts;
};
using Verdict = std::optional<Violation>;

// "number" stands before "integer", so that it is the name of their kind.
constexpr std::pair<std::string_view, JsonType> kTypes[] = {
    {"string", JsonType::String}, {"object", JsonType::Object},  {"boolean", JsonType::Bool},
    {"number", JsonType::Number}, {"integer", JsonType::Number}, {"array", JsonType::Array},
};

// Stands in for missing "items". It is static because ItemsOf returns a reference, which must stay
// valid after the call.
const JsonValue kAbsent;

JsonType TypeOf(std::string_view name) {
  const auto* found = std::ranges::find(kTypes, name, &std::pair<std::string_view, JsonType>::first);
  // Both "number" and "integer" become JsonType::Number, so 1.5 passes where the schema says
  // "integer".
  return found != std::end(kTypes) ? found->second : JsonType::None;
}

std::string NameOf(JsonType type) {
  const auto* found = std::ranges::find(kTypes, type, &std::pair<std::string_view, JsonType>::second);
  return std::string(found != std::end(kTypes) ? found->first : "");
}

std::string TypeNameIn(const JsonValue& schema) {
  const JsonValue* type = schema.FindMember("type", JsonType::String);
  return type != nullptr ? type->AsString() : "";
}

const JsonValue& ItemsOf(const JsonValue& schema) {
  const JsonValue* items = schema.FindMember("items");
  return items != nullptr ? *items : kAbsent;
}

// The strings of an array in the schema. Elements of other kinds do not count.
std::vector<std::string> StringsOf(const JsonValue& schema, std::string_view key) {
  std::vector<std::string> strings;
  if (const JsonValue* array = schema.FindMember(key, JsonType::Array)) {
    for (const JsonValue& element : array->AsArray()) {
      if (element.GetType() == JsonType::String) strings.push_back(element.AsString());
    }
  }
  return strings;
}

std::vector<PropertyRule> BuildPropertyRules(const JsonValue& schema) {
  std::vector<PropertyRule> rules;
  const std::vector<std::string> required = StringsOf(schema, "required");
  if (const JsonValue* properties = schema.FindMember("properties", JsonType::Object)) {
    for (const auto& [name, property] : properties->AsObject()) {
      const std::string typeName = TypeNameIn(property);
      // A rule is made for each entry of "properties" only, so a name in "required" counts just
      // when it is listed there too.
      rules.push_back({name, std::ranges::count(required, name) > 0, typeName, TypeOf(typeName), property});
    }
  }
  return rules;
}

SchemaNode BuildSchemaNode(const JsonValue& schema) {
  const JsonType type = TypeOf(TypeNameIn(schema));
  // For an array the rules come from its "items", while the type stays that of the array itself.
  return {type, BuildPropertyRules(type == JsonType::Array ? ItemsOf(schema) : schema)};
}

Verdict ValidateNode(const SchemaNode& node, const JsonValue& value, const std::string& path);

// Compares in lower case but quotes the schema's own spelling. With the values "Day" and "Week",
// "day" passes, and "month" gives the insert 'Day', 'Week'.
Verdict ValidateEnum(const JsonValue& schema, const std::string& text, const std::string& path) {
  const std::string wanted = boost::to_lower_copy(text);
  std::string allowed;
  for (const std::string& value : StringsOf(schema, "enum")) {
    if (boost::to_lower_copy(value) == wanted) return std::nullopt;
    allowed.append(allowed.empty() ? "'" : ", '").append(value).append("'");
  }
  // Nothing was collected, so there is no "enum", or one without strings, and the text passes.
  if (allowed.empty()) return std::nullopt;
  return Violation{ErrorId::kInvalidEnum, {path, allowed}};
}

Verdict ValidateProperty(const PropertyRule& rule, const JsonValue* member, const std::string& path) {
  if (member == nullptr && rule.required) return Violation{ErrorId::kRequiredPropertyMissing, {path}};
  // Comes after the test for a missing member, so a required member may be null but not absent.
  if (member == nullptr || member->GetType() == JsonType::Null) return std::nullopt;
  if (member->GetType() != rule.type) return Violation{ErrorId::kInvalidPropertyType, {path, rule.typeName}};
  if (rule.type == JsonType::String) return ValidateEnum(rule.schema, member->AsString(), path);
  if (rule.type == JsonType::Object) return ValidateNode(BuildSchemaNode(rule.schema), *member, path);
  if (rule.type == JsonType::Array) {
    // Built once for all elements. Without "items" its type is JsonType::None, so an empty array
    // passes and the first element of any other fails.
    const SchemaNode items = BuildSchemaNode(ItemsOf(rule.schema));
    for (const JsonValue& element : member->AsArray()) {
      // The path has no index: a wrong "id" in any element of "rows" is reported as "rows.id".
      if (Verdict violation = ValidateNode(items, element, path)) return violation;
    }
  }
  return std::nullopt;
}

Verdict ValidateProperties(const SchemaNode& node, const JsonValue& value, const std::string& path) {
  for (const PropertyRule& rule : node.rules) {
    const std::string propertyPath = path.empty() ? rule.name : path + '.' + rule.name;
    if (Verdict violation = ValidateProperty(rule, value.FindMember(rule.name), propertyPath)) return violation;
  }
  return std::nullopt;
}

// An empty path stands for the body itself, which has its own error id. Null is not exempt here as
// it is in ValidateProperty, so a null body or a null element of an array property fails.
Verdict ValidateNode(const SchemaNode& node, const JsonValue& value, const std::string& path) {
  if (value.GetType() != node.type) {
    return Violation{path.empty() ? ErrorId::kInvalidBodyType : ErrorId::kInvalidPropertyType,
                     {path, NameOf(node.type)}};
  }
  if (node.type == JsonType::Object) return ValidateProperties(node, value, path);
  if (node.type == JsonType::Array) {
    for (const JsonValue& element : value.AsArray()) {
      if (Verdict violation = ValidateProperties(node, element, path)) return violation;
    }
  }
  return std::nullopt;
}

}  // namespace

JsonValidator::JsonValidator(const std::string& schemaText) {
  if (!schema.Parse(schemaText.c_str())) schema.Clear();
}

bool JsonValidator::Validate(const std::string& body, std::string& errorId, Inserts& inserts) const {
  JsonValue value;
  const Verdict violation = value.Parse(body.c_str()) ? ValidateNode(BuildSchemaNode(schema), value, "")
                                                      : Violation{ErrorId::kInvalidBody, {}};
  if (!violation) return true;
  errorId = violation->errorId;
  // Appended after what the caller already holds. When the body passes, neither output is touched.
  inserts.insert(inserts.end(), violation->inserts.begin(), violation->inserts.end());
  return false;
}

}  // namespace Quorvale::LUMO
