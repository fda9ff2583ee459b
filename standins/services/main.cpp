/*
 * Runs the in-memory services as a console program until a termination signal comes. A watcher
 * thread turns the signal into a stop request, which ends the waits in Serve and
 * ServeOneConnection. The services are built once, outside the connection loop, so their files and
 * subscriptions outlast a lost connection.
 */
#include <iostream>
#include <thread>

#include "common/CommandLine.h"
#include "messagebus/config/BusConfigurationManager.h"
#include "platform/TerminationSignal.h"
#include "services/Backends.h"
#include "services/TraceLog.h"

namespace Quorvale::StandIns {
namespace {

constexpr std::int32_t kConnectTimeoutMs = 5000;
constexpr std::chrono::milliseconds kSignalInterval(100);
constexpr std::chrono::milliseconds kWatchInterval(1000);

constexpr const char* kUsage =
    "Usage: lumo-services\n"
    "\n"
    "Stands in for the federation backends, file ingestion, notifications and the trace logger, in memory, until\n"
    "Ctrl-C or SIGTERM. It finds the broker as the plug-in does: see QUORVALE_REGISTRY and VELTRIX_AMQP_* in the "
    "README.";

// Serves until a stop, or throws when the broker is lost for good or was never reached.
void ServeOneConnection(Router& router, const std::stop_token& stop, bool& wasReady) {
  auto settings = Bus::AmqpConnectionManager::ApplyConfiguration(Bus::BusConfigurationManager::GetCurrent());
  settings.connectTimeoutMs = kConnectTimeoutMs;
  const auto manager = std::make_shared<Bus::AmqpConnectionManager>(settings);
  // Lets a stop reach the manager while Connect is still busy. Declared after `manager`, the
  // callback is unregistered before the pointer it refers to goes.
  const std::stop_callback giveUp(stop, [&manager] { manager->BeginShutdown(); });
  router.Connect(manager);
  std::cout << "lumo-services: ready on the exchange " << settings.exchangeName << std::endl;
  wasReady = true;

  Bus::CorvaneException error("", Bus::Failure::kGeneral);
  while (Bus::SleepUnlessStopped(kWatchInterval, stop)) {
    if (manager->GetLastError(error)) throw Bus::CorvaneException(error);
    manager->DoubtBindings();  // A service that only answers would never notice a deleted exchange.
  }
}

void Serve(const std::stop_token& stop) {
  // The router comes first because the services hold references to it, and they add their routes
  // before the first Connect binds them.
  Router router;
  FileIngestion files(router);
  Notifications notifications(router);
  const Backends backends(router, files, notifications);
  ServeTraceLog(router);

  bool wasReady = false;
  do {
    try {
      ServeOneConnection(router, stop, wasReady);
    } catch (const std::exception& error) {
      // wasReady stays true once set, so a failure ends the program just when no connection has
      // ever been ready. After that, or during a stop, the error is printed and the loop decides
      // whether to try again.
      if (!wasReady && !stop.stop_requested()) throw;
      std::cerr << std::string("lumo-services: ") + error.what() + '\n';
    }
    router.Disconnect();
  } while (Bus::SleepUnlessStopped(kWatchInterval, stop));
}

void ServeUntilSignal() {
  std::stop_source stop;
  // The jthread's destructor requests its stop and joins it, also when Serve throws, so the
  // watcher ends after at most about one signal interval.
  const std::jthread signalWatcher([&stop](const std::stop_token& finished) {
    while (!finished.stop_requested()) {
      if (Platform::WaitForTerminationSignal(kSignalInterval)) stop.request_stop();
    }
  });
  Serve(stop.get_token());
}

}  // namespace
}  // namespace Quorvale::StandIns

int main(int argc, char** argv) {
  using namespace Quorvale::StandIns;
  Quorvale::Platform::CatchTerminationSignals();
  return RunProgram("lumo-services", kUsage, {"Options"}, argc, argv, ServeUntilSignal);
}
