/*
 * Runs request bodies against small schemas and compares the verdicts. ExpectVerdicts turns each
 * failure into its message through the catalogue, so most cases read as a body and the text a
 * caller would get. One test calls Validate directly to see what it does to its output arguments.
 */
#include "support/Expectations.h"
#include "webservice/JsonValidator.h"

namespace Quorvale::Testing {
namespace {

void ExpectVerdicts(const char* schema, std::initializer_list<std::pair<const char*, const char*>> cases) {
  LUMO::ErrorCatalogue catalogue;
  catalogue.Initialize();
  const LUMO::JsonValidator validator(schema);
  for (const auto& [body, expected] : cases) {
    // Validate appends to the inserts, so each case needs fresh ones.
    std::string id;
    LUMO::Inserts inserts;
    EXPECT_EQ(validator.Validate(body, id, inserts) ? "valid" : catalogue.GetMessage(id, inserts), expected) << body;
  }
}

TEST(JsonValidator, ReportsTheFirstFailureInTheOrderOfTheNames) {
  // Properties are checked by sorted name, not in schema order: in the case with "z":1 and an
  // empty "a", the missing a.b is reported before z. The required name "unlisted" has no entry
  // under properties and is never reported. A null value satisfies both "required" and the type.
  ExpectVerdicts(
      R"({"type":"object","required":["z","unlisted"],"properties":{
      "z":{"type":"string","enum":["One","Two"]},
      "list":{"type":"array","items":{"type":"integer"}},
      "untyped":{},
      "a":{"type":"object","required":["b"],"properties":{"b":{"type":"integer"}}}}})",
      {
          {R"({"z":"tWO","a":{"b":1.5},"list":[],"other":[[]]})", "valid"},
          {R"({"z":null,"a":null,"untyped":null})", "valid"},
          {" \t\r\n{\"z\":\"one\"} \t\r\n", "valid"},
          {"", "The request body does not contain valid JSON."},
          {" \t\r\n", "The request body does not contain valid JSON."},
          {R"({"z":"one"} {})", "The request body does not contain valid JSON."},
          {R"({"z":"one"}x)", "The request body does not contain valid JSON."},
          {R"({"z":"one")", "The request body does not contain valid JSON."},
          {"null", "The request body is not a valid object."},
          {"[]", "The request body is not a valid object."},
          {"{}", "Required property 'z' is missing."},
          {R"({"z":1,"a":{}})", "Required property 'a.b' is missing."},
          {R"({"a":{"b":"1"}})", "Property 'a.b' is not a valid integer."},
          {R"({"list":[1,null]})", "Property 'list' is not a valid number."},
          {R"({"untyped":1})", "Property 'untyped' is not a valid ."},
          {R"({"z":"Three"})", "Property 'z' does not match any enum definition.\nPossible values are 'One', 'Two'."},
          {R"({"z":1})", "Property 'z' is not a valid string."},
      });
}

TEST(JsonValidator, AFailureSetsItsIdAndAppendsItsInsertsAndAPassTouchesNeither) {
  const LUMO::JsonValidator validator(R"({"type":"object","properties":{"name":{"type":"string"}}})");
  std::string id = "before";
  LUMO::Inserts inserts{"kept"};
  EXPECT_TRUE(validator.Validate(R"({"name":"n"})", id, inserts));
  EXPECT_EQ(id, "before");
  EXPECT_THAT(inserts, ElementsAre("kept"));
  EXPECT_FALSE(validator.Validate("[]", id, inserts));
  EXPECT_EQ(id, "JsonValidator.InvalidBodyType");
  // The body itself has no property name, so the first added insert is empty and the second is the
  // expected type.
  EXPECT_THAT(inserts, ElementsAre("kept", "", "object"));
}

TEST(JsonValidator, TheElementsOfATopLevelArrayAreJudgedByTheirPropertiesAlone) {
  // The number 5 is not rejected for its type; it merely lacks the property "id".
  ExpectVerdicts(R"({"type":"array","items":{"required":["id"],"properties":{"id":{"type":"string"}}}})",
                 {{R"([{"id":"x"}])", "valid"}, {R"([{"id":"x"},5])", "Required property 'id' is missing."}});
}

}  // namespace
}  // namespace Quorvale::Testing
