/*
 * Tests the registry of error codes: its refusal to work during early static initialisation, its
 * lookup by full name, and reads that run beside a writer. The registry is shared by the process,
 * so the tests register under separate categories.
 */
#include "foundation/errors/ErrorCodeRegistry.h"
#include "support/Expectations.h"

namespace Quorvale::Testing {
namespace {

std::string Describe(const ErrorCode& code) { return code.category + '|' + code.name + '|' + code.message; }

// Runs before the registry's own initialiser.
[[gnu::init_priority(200)]] const std::string kTooEarly = FailureOf([] { ErrorCodeRegistry::Lookup("Unknown"); });

TEST(ErrorCodeRegistry, RefusesAStaticInitialiserThatComesTooEarly) {
  EXPECT_EQ(kTooEarly,
            "-251004 Error code registry is not initialized and should not be called from a static context.");
}

TEST(ErrorCodeRegistry, KeepsTheLastDefinitionAndCallsTheRestUnknown) {
  ErrorCodeRegistry::Register("Cat", "Name", "first");
  ErrorCodeRegistry::Register("Cat", "Name", "second");
  ErrorCodeRegistry::Register("", "Solo", "alone");
  EXPECT_EQ(Describe(ErrorCodeRegistry::Lookup("Cat.Name")), "Cat|Name|second");
  EXPECT_EQ(Describe(ErrorCodeRegistry::Lookup("Solo")), "|Solo|alone");
  EXPECT_EQ(Describe(ErrorCodeRegistry::Lookup("Unknown")), "|Unknown|An unknown error occurred.");
  // Lookup respects case and does not drop a leading dot. A miss has an empty message, unlike the
  // code really called "Unknown", which has a text.
  for (const char* name : {".Solo", "cat.name", ""}) EXPECT_EQ(Describe(ErrorCodeRegistry::Lookup(name)), "|Unknown|");
  // The first dot ends the category, and later dots belong to the name.
  EXPECT_EQ(Describe(ErrorCodeRegistry::ParseFullName("A.B.C")), "A|B.C|");
}

TEST(ErrorCodeRegistry, CanBeReadWhileItGrows) {
  const std::jthread writer([] {
    for (int number = 0; number <= 5000; ++number) ErrorCodeRegistry::Register("Many", std::to_string(number), "m");
  });
  // Number 5000 is registered last, so its message ends the loop. Until then, each turn checks
  // that an existing code can still be found while the registry grows.
  while (ErrorCodeRegistry::Lookup("Many.5000").message.empty())
    ASSERT_NE(ErrorCodeRegistry::Lookup("Unknown").message, "");
}

}  // namespace
}  // namespace Quorvale::Testing
