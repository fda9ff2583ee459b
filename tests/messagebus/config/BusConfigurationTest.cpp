/*
 * Tests how broker configurations are read from JSON files, the environment and the registry, and
 * which one is selected. The fixture gives a Machine with its own scratch folder, writes files
 * there and sets the VELTRIX_AMQP_ variables. Load builds a new manager for each call, while the
 * refresh tests keep one manager and hand it the time, so that five seconds pass without waiting.
 * Failures are compared as text that starts with a code, which tells unreadable files, unsuitable
 * values, duplicate ids and missing configurations apart.
 */
#include "messagebus/config/BusConfigurationManager.h"
#include "messagebus/config/Directories.h"
#include "support/Expectations.h"
#include "support/Machine.h"

namespace Quorvale::Testing {
namespace {

using namespace Bus;
namespace fs = std::filesystem;

// Keeps the folder and the clock for file dates. The machine is declared before the folder, whose
// path is derived from it.
class Configurations : public testing::Test {
 protected:
  /// Each write is dated later than the one before.
  fs::path Write(const char* name, std::string_view contents) {
    // The date is set after the contents are written, since writing would replace it. Steps of ten
    // seconds keep two quick writes apart even on a file system with coarse times.
    fs::last_write_time(WriteFile(folder / name, contents), writeTime += 10s);
    return folder / name;
  }

  static void SetLocalBroker(const std::string& port) {
    // Each variable holds its own short name, so VELTRIX_AMQP_HOST is "HOST" and a mixed-up field
    // shows in the result. The port has to be a number and is passed in.
    for (const char* name : {"HOST", "EXCHANGE", "USER", "PASSWORD"}) Machine::SetVariable(Variable(name), name);
    Machine::SetVariable(Variable("PORT"), port);
  }

  static std::string Variable(const char* name) { return std::string("VELTRIX_AMQP_") + name; }

  /// The selected host after the refresh, or the failure's code.
  static std::string HostAfterRefresh(BusConfigurationManager& manager,
                                      BusConfigurationManager::Clock::time_point now) {
    const std::string failure = FailureOf([&] { manager.Refresh(now); });
    // A failure such as "-251005 Malformed ..." is cut at its first space and leaves "-251005".
    // The selection is read only if the refresh succeeded.
    return failure == "no failure" ? manager.GetSelected().GetHost() : failure.substr(0, failure.find(' '));
  }

  // The manager is a temporary, so the files and the environment are read anew and the
  // configuration is returned as a copy.
  BusConfiguration Load() const { return BusConfigurationManager(folder).GetSelected().configuration; }
  std::string LoadFailure() const {
    return FailureOf([this] { Load(); });
  }

  Machine machine;
  const fs::path folder = machine.scratch.path / "configurations";
  fs::file_time_type writeTime = fs::file_time_type::clock::now();
};

TEST_F(Configurations, AFileGivesEveryField) {
  // The file has an upper-case extension, a byte order mark, an id in mixed case, a port written
  // as text and a second "host" in lower case. None of these may get in the way of reading it.
  Write("MASTER.JSON",
        "\xEF\xBB\xBF"
        R"({"Id":"Corvane_Master","DisplayName":"D","ConnectionType":"Master",
      "ExchangeName":"E","Host":"H","host":"ignored","VirtualHost":"V","Port":"5671","User":"U","Password":"P",
      "UseTls":true,"TlsServerName":"T","CertPath":"C"})");
  // The next two files must load without being selected. The two after them would fail the load if
  // they were read, so a wrong extension and a subfolder have to be skipped.
  Write("other.json", R"({"Id":"other","ConnectionType":1e300})");
  Write("null.json", "null");
  Write("backup.json.bak", "not JSON");
  Write("folder.json/nested.json", "not JSON");

  const BusConfiguration read = Load();
  // Every text field holds one letter, and the joined letters show that none was swapped or lost.
  EXPECT_EQ(read.DisplayName.value + read.ExchangeName.value + read.Host.value + read.VirtualHost.value +
                read.User.value + read.Password.value + read.TlsServerName.value + read.CertPath.value,
            "DEHVUPTC");
  EXPECT_EQ(read.ConnectionType.value, ConnectionType::Master);
  EXPECT_EQ(read.Port, 5671);
  EXPECT_TRUE(read.UseTls);
}

TEST(BusConfigurationRecord, TakesAConnectionTypeByItsExactNameOrAsAWholeNumber) {
  // Fractions are cut towards zero, so 2.9 gives 2 and -2.9 gives -2. A number far out of range
  // gives -1, and null gives 0 with the field marked as having no value.
  const std::pair<const char*, std::int32_t> cases[] = {
      {R"("Client")", 3}, {"7", 7}, {"2.9", 2}, {"-2.9", -2}, {"1e300", -1}, {"null", 0},
  };
  for (const auto& [member, expected] : cases) {
    JsonValue json;
    ASSERT_TRUE(json.Parse((std::string(R"({"ConnectionType":)") + member + "}").c_str()));
    BusConfiguration read;
    ASSERT_TRUE(read.FromJson(json)) << member;
    EXPECT_EQ(static_cast<std::int32_t>(read.ConnectionType.value), expected) << member;
    EXPECT_EQ(read.ConnectionType.hasValue, std::string_view(member) != "null") << member;
  }
}

TEST(BusConfigurationRecord, NullEmptiesItAndAnyOtherRootLeavesItAsItWas) {
  BusConfiguration record;
  record.Host = "kept";
  record.Port = 5672;
  // These roots are valid JSON but no objects. They must be refused before any field is touched,
  // or the record would be left half changed.
  for (const char* root : {"[]", R"("text")", "1", "true"}) {
    JsonValue json;
    ASSERT_TRUE(json.Parse(root));
    EXPECT_FALSE(record.FromJson(json)) << root;
    EXPECT_EQ(record.Host.value + std::to_string(record.Port), "kept5672") << root;
  }
  JsonValue null;
  ASSERT_TRUE(null.Parse(" null\n"));
  EXPECT_TRUE(record.FromJson(null));
  EXPECT_TRUE(!record.Host.hasValue && record.Port == 0 && !record.UseTls && !record.ConnectionType.hasValue);
}

TEST_F(Configurations, OneBadFileFailsTheWholeLoad) {
  // Before the first write there is no file to find. After it a file exists, but its id is not one
  // that gets selected, which is a different message.
  EXPECT_EQ(LoadFailure(), "-251011 No Corvane configurations found in directory: " + folder.string());
  Write("a.json", R"({"Id":"other"})");
  EXPECT_EQ(LoadFailure(), "-251011 No Corvane configurations available.");

  // With a complete environment the load would succeed if the bad file were passed over, so the
  // failures below must come from the file.
  SetLocalBroker("1");
  for (const char* contents : {"[]", R"({"Port":null})", R"({"Port":1.5})", R"({"UseTls":"true"})", R"({"Host":1})",
                               R"({"ConnectionType":"master"})", R"({"ConnectionType":true})"}) {
    Write("a.json", contents);
    EXPECT_EQ(LoadFailure(), "-251004 Failed to parse: ") << contents;
  }
  // Text that is no JSON at all has another code than a value of the wrong type, and its message
  // names the file.
  const std::string path = Write("a.json", "{").string();
  EXPECT_EQ(LoadFailure(), "-251005 Malformed Corvane configuration file '" + path + "'.");
  // The environment set above already supplies a configuration with this id, so a file that uses
  // it too is a duplicate.
  Write("a.json", R"({"Id":"CORVANE_LOCALHOST"})");
  EXPECT_EQ(LoadFailure(), "-251013 Duplicate id 'CORVANE_LOCALHOST' in Corvane configuration file '" + path + "'.");
}

TEST_F(Configurations, ACompleteEnvironmentComesBeforeTheMaster) {
  Write("a.json", R"({"Id":"corvane_master","Host":"master"})");
  // A malformed port in an otherwise complete environment is an error and does not lead back to
  // the master.
  SetLocalBroker("56 72");
  EXPECT_EQ(LoadFailure(), "-251005 Malformed port number from environment \"56 72\".");
  // Without the user the environment is incomplete and passed over as a whole. Its port is still
  // malformed, but that no longer matters.
  Machine::SetVariable(Variable("USER"), std::nullopt);
  EXPECT_EQ(Load().Host.value, "master");

  SetLocalBroker("5672");
  EXPECT_EQ(Load().Host.value + Load().ExchangeName.value + Load().User.value + Load().Password.value,
            "HOSTEXCHANGEUSERPASSWORD");
  EXPECT_FALSE(Load().UseTls || Load().CertPath.hasValue || Load().TlsServerName.hasValue);
  Machine::SetVariable(Variable("CERT"), "inline");
  EXPECT_EQ(LoadFailure(), "-251004 Passing a TLS certificate via the environment is not supported on Windows");
  // CERT is still set here, so a path takes precedence over it. The path also switches TLS on, and
  // the server name is taken from the host.
  Machine::SetVariable(Variable("CERT_PATH"), "ca.pem");
  const BusConfiguration tls = Load();
  EXPECT_TRUE(tls.UseTls && tls.CertPath.value == "ca.pem" && tls.TlsServerName.value == "HOST");
}

TEST_F(Configurations, ChangesAreSeenEveryFiveSecondsAndAFailedLoadIsTriedAgain) {
  Write("m.json", R"({"Id":"corvane_master","Host":"first"})");
  auto now = BusConfigurationManager::Clock::now();
  BusConfigurationManager manager(folder, now);
  // Moves the test's own time forward and refreshes at that moment.
  const auto hostAfter = [&](std::chrono::milliseconds pause) { return HostAfterRefresh(manager, now += pause); };

  Write("m.json", R"({"Id":"corvane_master","Host":"second"})");
  EXPECT_EQ(hostAfter(4999ms), "first");
  // Together with the 4999 ms before, this makes exactly five seconds, the first moment at which
  // the change may be seen.
  EXPECT_EQ(hostAfter(1ms), "second");

  for (const char* bad : {"a.json", "z.json"}) {  // Whichever of the two files is read first.
    // The master's host is set to the bad file's name, so the result shows whether the new master
    // was read as well.
    Write("m.json", std::string(R"({"Id":"corvane_master","Host":")") + bad + "\"}");
    Write(bad, "{");
    EXPECT_EQ(hostAfter(5s), "-251005");
    fs::remove(folder / bad);
    // No time has passed since the failure: a failed load is repeated at the next refresh and does
    // not wait five seconds.
    EXPECT_EQ(hostAfter(0s), bad);
  }

  fs::remove(folder / "m.json");
  EXPECT_EQ(hostAfter(5s), "-251011");
}

TEST_F(Configurations, OnceEveryFileOfTheLastLoadHasGoneNoneIsFoundWhateverTheEnvironmentHolds) {
  SetLocalBroker("5672");
  // Beside the master, the last load met nothing else or a file that made it fail.
  const std::pair<const char*, const char*> cases[] = {
      {"", "HOST"},
      {"{", "-251005"},
      {R"({"Id":"Corvane_Localhost"})", "-251013"},
  };
  for (const auto& [other, lastLoad] : cases) {
    Write("m.json", R"({"Id":"corvane_master"})");
    auto now = BusConfigurationManager::Clock::now();
    BusConfigurationManager manager(folder, now);
    // Written after the manager has loaded once, so the file is first met by the refresh.
    if (*other != '\0') Write("other.json", other);
    EXPECT_EQ(HostAfterRefresh(manager, now += 5s), lastLoad) << other;

    for (const char* name : {"m.json", "other.json"}) fs::remove(folder / name);
    // The second call shows that the result holds and the environment does not step in later.
    // Removing a file that was never written is no error, which the first case relies on.
    for (int call = 0; call < 2; ++call) EXPECT_EQ(HostAfterRefresh(manager, now += 5s), "-251011") << other;
    Write("m.json", R"({"Id":"corvane_master"})");
    EXPECT_EQ(HostAfterRefresh(manager, now += 5s), "HOST") << other;
  }
}

// Written with '/', which stands for the system's own separator.
fs::path Native(const char* text) { return fs::path(text).make_preferred(); }

TEST(Folders, JoinTheTwoTextsWithExactlyOneSeparator) {
  // Separators are dropped from the end of the folder and the start of the name before one is put
  // between them. A name such as "C:ca.pem" is appended as text, although the path operator would
  // let its drive replace the folder on Windows. An empty name leaves the folder with a separator
  // at its end.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"D:", "Corvane", "D:/Corvane"},
      {"D:/", "Corvane", "D:/Corvane"},
      {"D:/Data//", "//ca.pem", "D:/Data/ca.pem"},
      {"D:/Data", "/ca.pem", "D:/Data/ca.pem"},
      {"D:/Data", "C:ca.pem", "D:/Data/C:ca.pem"},
      {"D:/Data", "sub/ca.pem", "D:/Data/sub/ca.pem"},
      {"D:/Data", "", "D:/Data/"},
      {"/", "ca.pem", "/ca.pem"},
  };
  for (const auto& [folder, name, joined] : cases) {
    // The native texts are compared because two paths count as equal even if one has doubled
    // separators.
    EXPECT_EQ(JoinPath(Native(folder), Native(name)).native(), Native(joined).native()) << folder << " + " << name;
  }
}

TEST_F(Configurations, TheProcessFindsItsFoldersThroughTheRegistry) {
  fs::path found;
  EXPECT_FALSE(ReadPublicAppDataDirectory(found));
  // The registry may hold the folder with or without a separator at the end; the result has one in
  // both cases.
  for (const fs::path& entered : {folder, folder / ""}) {
    machine.SetValue(kInstallerKey, "QVPUBAPPDATADIR", entered.string());
    EXPECT_TRUE(ReadPublicAppDataDirectory(found));
    EXPECT_EQ(found, folder / "");
  }
  machine.SetValue(kInstallerKey, "QVSHAREDDIR64", "D:");
  EXPECT_TRUE(GetSharedDirectory(found));
  EXPECT_EQ(found.native(), Native("D:/").native());

  machine.Install();
  // A file with this id is selected too, without any broker in the environment.
  WriteFile(machine.corvaneFolder / "CorvaneConfigurations" / "a.json", R"({"Id":"corvane_localhost","Host":"H"})");
  EXPECT_EQ(BusConfigurationManager::GetCurrent().GetHost(), "H");
  EXPECT_EQ(GetCertificateDirectory(), machine.corvaneFolder / "Certificates");
}

}  // namespace
}  // namespace Quorvale::Testing
