#include "messagebus/config/Directories.h"

#include <algorithm>
#include <mutex>

#include "foundation/errors/CorvaneException.h"
#include "platform/Registry.h"

namespace Quorvale::Corvane::MessageBus {
namespace {

constexpr std::string_view kInstallerKey = R"(SOFTWARE\Quorvale\Common\Installer)";

std::mutex dataDirectoryMutex;  // Guards dataDirectory. A leaf lock.
std::filesystem::path dataDirectory;

// The generic separator serves on every system, beside the system's own.
constexpr std::filesystem::path::value_type kSeparators[] = {'/', std::filesystem::path::preferred_separator};

bool IsSeparator(std::filesystem::path::value_type character) {
  return std::ranges::find(kSeparators, character) != std::ranges::end(kSeparators);
}

bool ReadInstallerFolder(std::string_view valueName, std::filesystem::path& folder) {
  const auto value = Platform::ReadRegistryPath(kInstallerKey, valueName);
  folder = value ? JoinPath(*value, "") : std::filesystem::path();
  return value.has_value();
}

}  // namespace

std::filesystem::path JoinPath(const std::filesystem::path& folder, const std::filesystem::path& name) {
  std::filesystem::path::string_type joined = folder.native();
  while (!joined.empty() && IsSeparator(joined.back())) joined.pop_back();
  joined += std::filesystem::path::preferred_separator;
  const std::filesystem::path::string_type& rest = name.native();
  joined.append(std::find_if_not(rest.begin(), rest.end(), IsSeparator), rest.end());
  return joined;
}

bool ReadPublicAppDataDirectory(std::filesystem::path& folder) {
  return ReadInstallerFolder("QVPUBAPPDATADIR", folder);
}

bool GetSharedDirectory(std::filesystem::path& folder) { return ReadInstallerFolder("QVSHAREDDIR64", folder); }

std::filesystem::path GetCorvaneDataDirectory() {
  const std::lock_guard lock(dataDirectoryMutex);
  if (dataDirectory.empty()) {
    std::filesystem::path appData;
    if (!ReadPublicAppDataDirectory(appData)) {
      throw CorvaneException("Could not determine Application Data Directory", Failure::kGeneral);
    }
    dataDirectory = JoinPath(appData, "Corvane");
  }
  return dataDirectory;
}

std::filesystem::path GetConfigurationDirectory() {
  return JoinPath(GetCorvaneDataDirectory(), "CorvaneConfigurations");
}

std::filesystem::path GetCertificateDirectory() { return JoinPath(GetCorvaneDataDirectory(), "Certificates"); }

}  // namespace Quorvale::Corvane::MessageBus
