#pragma once

#include <filesystem>
#include <memory>

#include "platform/DynamicLibrary.h"
#include "webservice/host/EntryPoints.h"

namespace Quorvale::StandIns {

/// The loaded plug-in. After Init, any thread may call Run, OpenSocket and CloseSocket. The destructor finalises an
/// initialised plug-in and unloads it, so all calls must have returned by then.
class Plugin {
 public:
  /// What the plug-in gave for a WebSocket. The context is null when it did not take the connection.
  struct SocketHandle {
    void* context = nullptr;
    LUMO::CloseHandler closeHandler = nullptr;
  };

  /// Throws std::runtime_error when the file cannot be loaded or lacks one of the four exports.
  explicit Plugin(const std::filesystem::path& path);
  ~Plugin();

  void Init();
  void Run(LUMO::HostRequest& request) const;
  SocketHandle OpenSocket(LUMO::HostWebSocket& socket) const;
  static void CloseSocket(const SocketHandle& handle);

 private:
  const std::unique_ptr<Platform::DynamicLibrary> library;
  LUMO::InitFunction* const init;
  LUMO::RunFunction* const run;
  LUMO::WebSocketFunction* const openSocket;
  LUMO::FinalizeFunction* const finalize;
  bool initialized = false;
};

}  // namespace Quorvale::StandIns
