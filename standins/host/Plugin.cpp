#include "host/Plugin.h"

#include <stdexcept>
#include <string>

#include "host/CallThread.h"

namespace Quorvale::StandIns {
namespace {

std::unique_ptr<Platform::DynamicLibrary> Load(const std::filesystem::path& path) {
  std::string reason;
  auto library = Platform::DynamicLibrary::Load(path, &reason);
  if (!library) throw std::runtime_error("cannot load the plug-in: " + reason);
  return library;
}

template <class Function>
Function* Require(const Platform::DynamicLibrary& library, const std::string& name) {
  auto* function = library.Find<Function>(name.c_str());
  if (function == nullptr) throw std::runtime_error("the plug-in does not export " + name);
  return function;
}

}  // namespace

Plugin::Plugin(const std::filesystem::path& path)
    : library(Load(path)),
      init(Require<LUMO::InitFunction>(*library, "LUMOServer_fedInit")),
      run(Require<LUMO::RunFunction>(*library, "LUMOServer_fedRun")),
      openSocket(Require<LUMO::WebSocketFunction>(*library, "LUMOServer_fedWebSocket")),
      finalize(Require<LUMO::FinalizeFunction>(*library, "LUMOServer_fedFinalize")) {}

Plugin::~Plugin() {
  if (initialized) finalize();
}

void Plugin::Init() {
  init();
  initialized = true;
}

void Plugin::Run(LUMO::HostRequest& request) const {
  CallThread::OfThisThread().Run([&] { run(&request); });
}

Plugin::SocketHandle Plugin::OpenSocket(LUMO::HostWebSocket& socket) const {
  SocketHandle handle;
  CallThread::OfThisThread().Run([&] { handle.context = openSocket(&socket, &handle.closeHandler); });
  return handle;
}

void Plugin::CloseSocket(const SocketHandle& handle) {
  if (handle.context == nullptr || handle.closeHandler == nullptr) return;
  CallThread::OfThisThread().Run([&] { handle.closeHandler(nullptr, handle.context); });
}

}  // namespace Quorvale::StandIns
