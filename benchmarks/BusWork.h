#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "support/FakeHost.h"
#include "support/Machine.h"
#include "support/Responder.h"

namespace Quorvale::Testing {

/// The plug-in, a client on bare rabbitmq-c that sends the same messages, and the one responder that answers both.
/// Every measurement checks its answers, and throws when one is wrong.
class BusWork {
 public:
  static constexpr int kCallers = 64;

  explicit BusWork(const Broker& broker);

  double PluginRequestsPerSecond();
  static double HostRequestsPerSecond(const std::string& url);
  double BareRequestsPerSecond();

  double PluginMicrosecondsPerRequest();
  double BareMicrosecondsPerRequest();

  /// These four move 256 MiB and give MiB a second.
  double PluginUpload();
  double BareUpload();
  double PluginDownload();
  double BareDownload();

  double SmallDownloadMilliseconds();
  double SocketMilliseconds();
  double TwoBareConnectionsMilliseconds();

 private:
  void Serve();
  void PluginRequest();
  void SendBareRequest();
  void Download(std::size_t size);

  const Broker& broker;
  Machine machine;
  const std::filesystem::path largeFile = machine.scratch.path / "large";
  Responder responder;
  BarePeer client{broker};
  std::optional<LoadedPlugin> plugin;
};

/// By how many MiB the process's resident memory rose, at its peak, while the action ran.
double PeakMemoryGrowth(const std::function<void()>& action);

}  // namespace Quorvale::Testing
