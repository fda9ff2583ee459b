/*
 * Checks that the catalogue refuses lookups before Initialize, and how FormatMessage puts inserts
 * into a template or reports its errors as text.
 */
#include "support/Expectations.h"
#include "webservice/ErrorCatalogue.h"

namespace Quorvale::Testing {
namespace {

TEST(ErrorCatalogue, FillsInsertsOrSaysWhatIsWrongWithTheTemplate) {
  LUMO::ErrorCatalogue catalogue;
  EXPECT_EQ(FailureOf([&] { catalogue.GetMessage("Unknown", {}); }), "-251004 Errors not initialized");
  catalogue.Initialize();
  EXPECT_EQ(catalogue.GetMessage("Not.Registered", {"x"}), "");

  const auto format = [&](const std::string& text) { return catalogue.FormatMessage(text, {"{1}", "y"}); };
  // Inserted text is not expanded again, so "{1}" stays as it is. In "{{1}}" only the inner pair
  // is replaced, giving "{y}".
  EXPECT_EQ(format("{0}{0} {{1}} {+1}{01} {} a}b{ {"), "{1}{1} {y} yy {} a}b{ {");
  for (const std::string text : {"{x} {5}", "{ 1}", "{+}", "{2147483648}", "{-1}"}) {
    EXPECT_EQ(format(text), "Malformed message insert number in message: \"" + text + '"');
  }
  // The first bad placeholder decides the error.
  EXPECT_EQ(format("{2} {x}"), "Too few inserts passed to format the message: \"{2} {x}\"");
}

}  // namespace
}  // namespace Quorvale::Testing
