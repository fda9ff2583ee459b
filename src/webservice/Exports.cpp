// The four functions that the host calls; host/EntryPoints.h has their contract. No exception leaves any of them.

#include <string_view>

#include "platform/Export.h"
#include "webservice/RequestHandler.h"
#include "webservice/WebSocketContext.h"
#include "webservice/host/EntryPoints.h"

namespace Quorvale::LUMO {
namespace {

constexpr std::string_view kWebSocketHandler = "WebSocket";

// Made on first use, which is after the library's other statics. So if the library is unloaded without being
// finalised, this is destroyed while all that it needs is still there.
Bus::Locked<std::shared_ptr<MessageInterface>>& GlobalMessageInterface() {
  static Bus::Locked<std::shared_ptr<MessageInterface>> messageInterface;
  return messageInterface;
}

template <class Action>
void KeepFromHost(Action action) {
  try {
    action();
  } catch (...) {
    // The host learns of the failure through a status or a missing context, and could do nothing with more.
  }
}

void EndWebSocketSubscription(void* /*ignored*/, void* context) { delete static_cast<WebSocketContext*>(context); }

}  // namespace

PLATFORM_EXPORT void LUMOServer_fedInit() {
  KeepFromHost([] {
    // An earlier object ends first: it would take the new one's connection manager with it.
    GlobalMessageInterface().Set(nullptr);
    GlobalMessageInterface().Set(std::make_shared<MessageInterface>());
  });
}

PLATFORM_EXPORT void LUMOServer_fedRun(HostRequest* request) {
  std::int32_t status = HttpStatus::kInternalError;
  KeepFromHost([&] {
    const auto messageInterface = GlobalMessageInterface().Get();
    status = messageInterface ? RequestHandler(*messageInterface, *request).Handle() : HttpStatus::kUnavailable;
  });
  KeepFromHost([&] { request->SetStatus(status); });
}

PLATFORM_EXPORT void* LUMOServer_fedWebSocket(HostWebSocket* socket, CloseHandler* closeHandler) {
  WebSocketContext* context = nullptr;
  KeepFromHost([&] {
    if (OptionalString(socket->GetHandlerName()).value != kWebSocketHandler) return;
    *closeHandler = EndWebSocketSubscription;
    context = new WebSocketContext(*socket);
  });
  return context;
}

PLATFORM_EXPORT void LUMOServer_fedFinalize() {
  KeepFromHost([] { GlobalMessageInterface().Set(nullptr); });
}

static_assert(std::is_same_v<decltype(LUMOServer_fedInit), InitFunction>);
static_assert(std::is_same_v<decltype(LUMOServer_fedRun), RunFunction>);
static_assert(std::is_same_v<decltype(LUMOServer_fedWebSocket), WebSocketFunction>);
static_assert(std::is_same_v<decltype(LUMOServer_fedFinalize), FinalizeFunction>);

}  // namespace Quorvale::LUMO
