#include "messagebus/config/BusConfigurationManager.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/predicate.hpp>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/errors/CorvaneException.h"
#include "foundation/json/FieldReaders.h"
#include "messagebus/config/Directories.h"
#include "platform/CodePage.h"

namespace Quorvale::Corvane::MessageBus {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLocalId = "corvane_localhost";
constexpr const char* kMasterId = "corvane_master";
constexpr std::chrono::seconds kRefreshInterval(5);

std::mutex configurationLock;  // Guards instance and all that is in it.
std::unique_ptr<BusConfigurationManager> instance;

OptionalString Variable(const char* name) { return std::getenv(name); }

std::string CertificatePathFromEnvironment() {
  std::string path = Variable("VELTRIX_AMQP_CERT_PATH").value;
  if (path.empty() && !Variable("VELTRIX_AMQP_CERT").value.empty()) {
    throw CorvaneException("Passing a TLS certificate via the environment is not supported on Windows",
                           Failure::kGeneral);
  }
  return path;
}

std::int32_t ParsePort(const std::string& text) {
  if (const auto port = StringToInt32(text)) return *port;
  throw CorvaneException("Malformed port number from environment \"" + text + "\".", Failure::kMalformed);
}

std::vector<fs::path> ListConfigurationFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code unreadable;
  if (!fs::exists(folder, unreadable)) return files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (boost::iends_with(Platform::ToNarrowPath(entry.path()), ".json") && entry.is_regular_file()) {
      files.push_back(entry.path());
    }
  }
  return files;
}

BusConfigurationEntry ReadEntry(const fs::path& file) {
  BusConfigurationEntry entry;
  entry.path = Platform::ToNarrowPath(file);
  JsonValue json;
  if (!json.Parse(ReadFileContents(file).c_str())) {
    throw CorvaneException("Malformed Corvane configuration file '" + entry.path + "'.", Failure::kMalformed);
  }
  if (!entry.configuration.FromJson(json)) throw ParseFailure("", Failure::kGeneral);
  return entry;
}

}  // namespace

BusConfigurationEntry BusConfigurationManager::GetCurrent() {
  const std::lock_guard lock(configurationLock);
  BusConfigurationManager& manager = GetInstance();
  manager.Refresh();
  return manager.selected;
}

BusConfigurationManager& BusConfigurationManager::GetInstance() {
  if (!instance) instance = std::make_unique<BusConfigurationManager>(GetConfigurationDirectory());
  return *instance;
}

BusConfigurationManager::BusConfigurationManager(fs::path folder, Clock::time_point now)
    : folder(std::move(folder)), lastRefresh(now) {
  Load();
}

void BusConfigurationManager::Refresh(Clock::time_point now) {
  const bool due = lastLoadFailed || now - lastRefresh >= kRefreshInterval;
  if (!due) return;
  const WriteTimes present = ScanDirectory();
  const bool everyFileGone = present.empty() && !fileWriteTimes.empty();
  if (everyFileGone) ThrowNoneFound();
  if (lastLoadFailed || present != fileWriteTimes) Load();
  lastRefresh = now;
}

void BusConfigurationManager::Load() {
  lastLoadFailed = true;
  selected = Select(LoadAll());
  lastLoadFailed = false;
}

BusConfigurationManager::Configurations BusConfigurationManager::LoadAll() {
  Configurations configurations;
  LoadFromEnvironment(configurations);
  LoadDirectory(configurations);
  if (configurations.empty()) ThrowNoneFound();
  return configurations;
}

void BusConfigurationManager::LoadFromEnvironment(Configurations& configurations) {
  BusConfiguration local;
  local.Host = Variable("VELTRIX_AMQP_HOST");
  local.ExchangeName = Variable("VELTRIX_AMQP_EXCHANGE");
  local.User = Variable("VELTRIX_AMQP_USER");
  local.Password = Variable("VELTRIX_AMQP_PASSWORD");
  const OptionalString port = Variable("VELTRIX_AMQP_PORT");
  if (!local.Host.hasValue || !port.hasValue || !local.ExchangeName.hasValue || !local.User.hasValue ||
      !local.Password.hasValue) {
    return;
  }

  if (const std::string certificate = CertificatePathFromEnvironment(); !certificate.empty()) {
    local.UseTls = true;
    local.TlsServerName = local.Host;
    local.CertPath = certificate;
  }
  local.Port = ParsePort(port.value);
  local.Id = kLocalId;
  local.DisplayName = "Local";
  local.ConnectionType = ConnectionType::Local;
  configurations[kLocalId] = {"", local};
}

void BusConfigurationManager::LoadDirectory(Configurations& configurations) {
  fileWriteTimes.clear();
  for (const fs::path& file : ListConfigurationFiles(folder)) {
    // The time comes first, so that an edit during the read is seen by the next refresh.
    fileWriteTimes[file] = fs::last_write_time(file);
    const BusConfigurationEntry entry = ReadEntry(file);
    const std::string& id = entry.configuration.Id.value;
    if (!configurations.emplace(boost::to_lower_copy(id), entry).second) {
      throw CorvaneException("Duplicate id '" + id + "' in Corvane configuration file '" + entry.path + "'.",
                             Failure::kDuplicateConfiguration);
    }
  }
}

BusConfigurationEntry BusConfigurationManager::Select(const Configurations& configurations) {
  for (const char* id : {kLocalId, kMasterId}) {
    if (const auto found = configurations.find(id); found != configurations.end()) return found->second;
  }
  throw CorvaneException("No Corvane configurations available.", Failure::kNoConfiguration);
}

BusConfigurationManager::WriteTimes BusConfigurationManager::ScanDirectory() const {
  WriteTimes times;
  for (const fs::path& file : ListConfigurationFiles(folder)) times[file] = fs::last_write_time(file);
  return times;
}

void BusConfigurationManager::ThrowNoneFound() const {
  throw CorvaneException("No Corvane configurations found in directory: " + Platform::ToNarrowPath(folder),
                         Failure::kNoConfiguration);
}

}  // namespace Quorvale::Corvane::MessageBus
