#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "messagebus/config/BusConfiguration.h"

namespace Quorvale::Corvane::MessageBus {

/// Gathers the connection configurations of the environment and of one folder, and selects "corvane_localhost" or else
/// "corvane_master". One bad file fails the whole load. Failures are CorvaneException, or the file system's own errors.
class BusConfigurationManager {
 public:
  using Clock = std::chrono::steady_clock;

  /// The selection of the process-wide instance, which is loaded on first use and refreshed on every use.
  /// Any thread may call. An instance of one's own belongs to one thread.
  static BusConfigurationEntry GetCurrent();

  /// Loads, or throws.
  explicit BusConfigurationManager(std::filesystem::path folder, Clock::time_point now = Clock::now());

  /// Looks at the folder at most every five seconds and loads again when its files have changed. After a failure,
  /// every call looks and loads again until one succeeds. Once every file of a load has gone, every call fails, even
  /// when the environment describes a configuration, until a file comes back.
  void Refresh(Clock::time_point now = Clock::now());

  const BusConfigurationEntry& GetSelected() const { return selected; }

 private:
  /// By identifier in lower case.
  using Configurations = std::map<std::string, BusConfigurationEntry>;
  using WriteTimes = std::map<std::filesystem::path, std::filesystem::file_time_type>;

  static BusConfigurationManager& GetInstance();
  static void LoadFromEnvironment(Configurations& configurations);
  static BusConfigurationEntry Select(const Configurations& configurations);

  void Load();
  Configurations LoadAll();
  void LoadDirectory(Configurations& configurations);
  WriteTimes ScanDirectory() const;
  [[noreturn]] void ThrowNoneFound() const;

  const std::filesystem::path folder;
  WriteTimes fileWriteTimes;
  Clock::time_point lastRefresh;
  bool lastLoadFailed = false;
  BusConfigurationEntry selected;
};

}  // namespace Quorvale::Corvane::MessageBus
