#pragma once

#include "webservice/host/HostRequest.h"
#include "webservice/host/HostWebSocket.h"

/// The types of the four functions that a host finds in the plug-in by name. None of them throws.
namespace Quorvale::LUMO {

/// Called once when a WebSocket with a context ends. The first argument is ignored.
using CloseHandler = void (*)(void* ignored, void* context);

/// "LUMOServer_fedInit": once, before any other call.
using InitFunction = void();

/// "LUMOServer_fedRun": once for each HTTP request, from any number of threads.
using RunFunction = void(HostRequest* request);

/// "LUMOServer_fedWebSocket": once for each opened WebSocket. Returns the context for the close handler, or null when
/// the plug-in does not take the connection; the handler is then not to be called, even if one was written.
using WebSocketFunction = void*(HostWebSocket* socket, CloseHandler* closeHandler);

/// "LUMOServer_fedFinalize": once, after all other calls have returned.
using FinalizeFunction = void();

}  // namespace Quorvale::LUMO
