#pragma once

#include <civetweb.h>

#include <string>
#include <string_view>

#include "host/Connection.h"
#include "host/Plugin.h"
#include "host/UploadFolder.h"

namespace Quorvale::StandIns {

/// Listens on the loopback address and hands requests and WebSockets to the plug-in, on a thread for each connection.
/// The plug-in and the folder must outlive it.
class Server {
 public:
  static constexpr std::string_view kAddress = "127.0.0.1";
  static constexpr std::string_view kOperationPath = "/federation/";

  struct Settings {
    int port = 0;
    std::string user;  // There is no login: this user makes every request.
  };

  /// Takes the port, then initialises the plug-in, then serves. A client that comes in between waits.
  /// Throws std::runtime_error when it cannot listen.
  Server(Settings settings, Plugin& plugin, UploadFolder& uploads);
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;
  /// Ends all connections, which CivetWeb notices within 2 s, and waits for the calls into the plug-in to return.
  ~Server();

 private:
  void Answer(Connection& connection);
  void RunOperation(Connection& connection);

  static int OnLog(const mg_connection* native, const char* text) noexcept;
  static void OnListening(const mg_context* context) noexcept;
  static int OnRequest(mg_connection* native) noexcept;
  static int OnSocketRequested(const mg_connection* native, void* self) noexcept;

  const Settings settings;
  Plugin& plugin;
  UploadFolder& uploads;
  bool listening = false;
  std::string startError;  // CivetWeb's first complaint before it was listening.
  mg_context* context = nullptr;
};

}  // namespace Quorvale::StandIns
