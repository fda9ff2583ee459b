#include <filesystem>
#include <iostream>
#include <string>

#include "common/CommandLine.h"
#include "host/Plugin.h"
#include "host/Server.h"
#include "host/Shutdown.h"
#include "host/UploadFolder.h"
#include "platform/TerminationSignal.h"

namespace Quorvale::StandIns {
namespace {

namespace po = boost::program_options;

constexpr int kHighestPort = 65535;
constexpr const char* kUsage =
    "Usage: lumo-host --plugin PATH --port N [--user NAME]\n"
    "\n"
    "Serves a plug-in on 127.0.0.1 until Ctrl-C or SIGTERM:\n"
    "  /federation/<operation>     an operation, with any method\n"
    "  /federation/ws/<handler>    a WebSocket";

void CheckPort(int port) {
  if (port < 1 || port > kHighestPort) throw po::error("the port must be from 1 to " + std::to_string(kHighestPort));
}

void Serve(const std::filesystem::path& pluginPath, const Server::Settings& settings) {
  UploadFolder uploads;
  Shutdown shutdown([&uploads] { uploads.Remove(); });
  Plugin plugin(pluginPath);
  const Server server(settings, plugin, uploads);
  shutdown.Wait([&settings] {
    std::cout << "lumo-host: listening on http://" << Server::kAddress << ':' << settings.port << Server::kOperationPath
              << std::endl;
  });
}

int Main(int argc, char** argv) {
  Platform::CatchTerminationSignals();

  std::string pluginPath;
  Server::Settings settings;
  po::options_description options("Options");
  auto add = options.add_options();
  add("plugin", po::value(&pluginPath)->required()->value_name("PATH"), "the plug-in to load");
  add("port", po::value(&settings.port)->required()->value_name("N")->notifier(CheckPort), "the port to listen on");
  add("user", po::value(&settings.user)->default_value("admin")->value_name("NAME"), "who makes every request");
  return RunProgram("lumo-host", kUsage, options, argc, argv, [&] { Serve(pluginPath, settings); });
}

}  // namespace
}  // namespace Quorvale::StandIns

int main(int argc, char** argv) { return Quorvale::StandIns::Main(argc, argv); }
