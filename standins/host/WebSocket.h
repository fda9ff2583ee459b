#pragma once

#include <civetweb.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "host/Plugin.h"
#include "webservice/host/HostWebSocket.h"

namespace Quorvale::StandIns {

/// One WebSocket as the plug-in sees it. Any thread may call SendMessage; the rest is for the connection's thread,
/// which must not hold CivetWeb's lock on the connection.
class WebSocket final : public LUMO::HostWebSocket {
 public:
  /// Offers the socket to the plug-in. That comes before the handshake is answered, so that a client misses nothing
  /// that happens after it has connected.
  WebSocket(mg_connection* connection, std::string_view handlerName, const Plugin& plugin);
  /// Calls the plug-in's close handler.
  ~WebSocket();

  /// After the handshake: sends what the plug-in has sent so far, or closes a socket that it did not take.
  void Open();
  /// Answers a ping or a close frame, and ignores the rest.
  void Receive(int opcode, std::string_view payload);

  const char* GetHandlerName() override { return handlerName.c_str(); }
  void SendMessage(int kind, const char* data, std::size_t length) override;

 private:
  enum class State { Opening, Open, Closed };

  /// Needs the mutex. A close frame, or a frame that cannot be sent, ends the connection.
  void SendFrame(int opcode, std::string_view payload);

  mg_connection* const connection;
  const std::string handlerName;
  std::mutex mutex;  // Guards state, earlyMessages and writing. Never held during a call into the plug-in.
  State state = State::Opening;
  std::vector<std::string> earlyMessages;
  const Plugin::SocketHandle handle;  // Last, for the plug-in may use the socket while this is being obtained.
};

}  // namespace Quorvale::StandIns
