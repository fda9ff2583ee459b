#pragma once

#include <string>

#include "foundation/json/JsonValue.h"
#include "webservice/ErrorCatalogue.h"

namespace Quorvale::LUMO {

/// Checks a request body against a small subset of JSON Schema: "type", "properties", "required", "items" and "enum".
/// Members that the schema does not name pass unseen, a null member passes every check, and an "enum" ignores case.
/// A level of the schema without a known "type" matches nothing.
class JsonValidator {
 public:
  explicit JsonValidator(const std::string& schemaText);

  /// On false, `errorId` and the appended inserts describe the first failure, in the byte order of the names.
  bool Validate(const std::string& body, std::string& errorId, Inserts& inserts) const;

 private:
  JsonValue schema;
};

}  // namespace Quorvale::LUMO
