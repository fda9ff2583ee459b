/*
 * Checks that the SSL initialisation library is loaded with the first SslLibraryReference and let
 * go with the last, and that a failed load has its own text and leaves nothing behind. A test
 * points the installer setting to a folder with one kind of probe library, makes references, and
 * then reads which events the probe wrote to the diary file.
 */
#include <optional>

#include "messagebus/tls/SslLibrary.h"
#include "support/Expectations.h"
#include "support/Machine.h"

namespace Quorvale::Testing {
namespace {

using namespace Bus;

class SslLibrary : public testing::Test {
 protected:
  SslLibrary() { Machine::SetVariable("SSL_PROBE_DIARY", diary.string()); }

  void UseProbe(const std::string& kind) { machine.SetValue(kInstallerKey, "QVSHAREDDIR64", PROBE_FOLDER "/" + kind); }

  /// What the probe wrote since the last call.
  std::string News() const {
    std::string text;
    std::getline(std::ifstream(diary), text);
    // The probe appends, so without this the next call would see old events again.
    std::filesystem::remove(diary);
    return text;
  }

  // Must stay before diary, whose path is built from it.
  Machine machine;
  const std::filesystem::path diary = machine.scratch.path / "diary";
};

TEST_F(SslLibrary, StaysLoadedFromTheFirstReferenceToTheLast) {
  UseProbe("WHOLE");
  // Without a reference this must do nothing, and must not upset the count for the rounds below.
  UninitializeSslLibrary();
  for (int round = 0; round < 2; ++round) {
    std::optional<SslLibraryReference> first(std::in_place);
    {
      const SslLibraryReference second;
      first.reset();
      EXPECT_EQ(News(), "loaded init ");
    }
    EXPECT_EQ(News(), "cleanup unloaded ");
  }
}

TEST_F(SslLibrary, EachFailureHasItsTextAndLeavesNothingLoaded) {
  const auto load = [] { return FailureOf([] { const SslLibraryReference reference; }); };
  EXPECT_EQ(load(), "-251016 Unable to locate QV Shared Directory");
  // The events show how far a load came. After a failed init the library is unloaded without a
  // cleanup.
  const std::tuple<const char*, std::string, const char*> cases[] = {
      {"MISSING", "Failed to load QV-SSL Initialization library", ""},
      {"WITHOUT_INIT", "Failed to find initialization routine in QV-SSL Initialization library", "loaded unloaded "},
      {"WITHOUT_CLEANUP", "Failed to find cleanup routine in QV-SSL Initialization library", "loaded unloaded "},
      {"FAILING", "Initialization routine in QV-SSL Initialization library failed", "loaded init unloaded "},
  };
  for (const auto& [kind, text, events] : cases) {
    UseProbe(kind);
    EXPECT_EQ(load(), "-251016 " + text);
    EXPECT_EQ(News(), events);
  }
  // Earlier failures must not stop a later load.
  machine.Install();
  EXPECT_EQ(load(), "no failure");
}

}  // namespace
}  // namespace Quorvale::Testing
