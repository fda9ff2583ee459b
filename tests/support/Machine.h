#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "support/TempFolder.h"

namespace Quorvale::Testing {

inline constexpr const char* kInstallerKey = R"(SOFTWARE\Quorvale\Common\Installer)";
inline constexpr const char* kPluginKey = R"(SOFTWARE\Quorvale\LUMOsrv\Web Services\LUMOServer_fed)";

/// A test's registry and environment. It starts with an empty registry and no VELTRIX_AMQP variable. Each system has
/// its own half of this class.
class Machine {
 public:
  enum class ValueType { Text, Number, ExpandableText };

  Machine() {
    for (const char* name : {"HOST", "PORT", "EXCHANGE", "USER", "PASSWORD", "CERT", "CERT_PATH"}) {
      SetVariable(std::string("VELTRIX_AMQP_") + name, std::nullopt);
    }
    ClearRegistry();
  }

  /// Call while no other thread can be reading the environment.
  static void SetVariable(const std::string& name, const std::optional<std::string>& value);

  void SetValue(const std::string& key, const std::string& name, const std::string& value,
                ValueType type = ValueType::Text);

  /// Enters the folders as an installer would. The data folder is the same for the whole process, which caches it.
  void Install() {
    static const TempFolder dataFolder;
    SetValue(kInstallerKey, "QVPUBAPPDATADIR", dataFolder.path.string());
    SetValue(kInstallerKey, "QVSHAREDDIR64", SHARED_FOLDER);
    corvaneFolder = dataFolder.path / "Corvane";
    std::filesystem::remove_all(corvaneFolder);
  }

  const TempFolder scratch;
  std::filesystem::path corvaneFolder;

 private:
  void ClearRegistry();
};

}  // namespace Quorvale::Testing
