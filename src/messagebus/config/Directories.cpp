#include "messagebus/config/Directories.h"

#include <mutex>

#include "foundation/errors/CorvaneException.h"
#include "platform/Registry.h"

namespace Quorvale::Corvane::MessageBus {
namespace {

constexpr std::string_view kInstallerKey = R"(SOFTWARE\Quorvale\Common\Installer)";

std::mutex dataDirectoryMutex;  // Guards dataDirectory. A leaf lock.
std::filesystem::path dataDirectory;

bool ReadInstallerFolder(std::string_view valueName, std::filesystem::path& folder) {
  const auto value = Platform::ReadRegistryPath(kInstallerKey, valueName);
  folder = value ? *value / "" : std::filesystem::path();
  return value.has_value();
}

}  // namespace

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
    dataDirectory = appData / "Corvane";
  }
  return dataDirectory;
}

std::filesystem::path GetConfigurationDirectory() { return GetCorvaneDataDirectory() / "CorvaneConfigurations"; }

std::filesystem::path GetCertificateDirectory() { return GetCorvaneDataDirectory() / "Certificates"; }

}  // namespace Quorvale::Corvane::MessageBus
