#include "host/WebSocket.h"

#include <utility>

namespace Quorvale::StandIns {
namespace {

constexpr std::size_t kCloseCodeSize = 2;
constexpr std::string_view kCloseCodePolicyViolation = "\x03\xF0";  // 1008

}  // namespace

WebSocket::WebSocket(mg_connection* connection, std::string_view handlerName, const Plugin& plugin)
    : connection(connection), handlerName(handlerName), handle(plugin.OpenSocket(*this)) {}

WebSocket::~WebSocket() {
  {
    const std::lock_guard lock(mutex);
    state = State::Closed;
  }
  Plugin::CloseSocket(handle);
}

void WebSocket::Open() {
  const std::lock_guard lock(mutex);
  state = State::Open;
  for (const std::string& message : std::exchange(earlyMessages, {})) SendFrame(MG_WEBSOCKET_OPCODE_TEXT, message);
  if (handle.context == nullptr) SendFrame(MG_WEBSOCKET_OPCODE_CONNECTION_CLOSE, kCloseCodePolicyViolation);
}

void WebSocket::Receive(int opcode, std::string_view payload) {
  const std::lock_guard lock(mutex);
  if (opcode == MG_WEBSOCKET_OPCODE_PING) SendFrame(MG_WEBSOCKET_OPCODE_PONG, payload);
  if (opcode == MG_WEBSOCKET_OPCODE_CONNECTION_CLOSE) SendFrame(opcode, payload.substr(0, kCloseCodeSize));
}

void WebSocket::SendMessage(int /*kind*/, const char* data, std::size_t length) {
  const std::string_view message(data, length);
  const std::lock_guard lock(mutex);
  if (state == State::Opening) {
    earlyMessages.emplace_back(message);
  } else {
    SendFrame(MG_WEBSOCKET_OPCODE_TEXT, message);
  }
}

void WebSocket::SendFrame(int opcode, std::string_view payload) {
  if (state != State::Open) return;
  // The result counts the bytes of the payload that were sent, or those of the header when there is no payload.
  const int sent = mg_websocket_write(connection, opcode, payload.data(), payload.size());
  const bool whole = sent > 0 && std::cmp_greater_equal(sent, payload.size());
  if (whole && opcode != MG_WEBSOCKET_OPCODE_CONNECTION_CLOSE) return;
  state = State::Closed;
  mg_disable_connection_keep_alive(connection);  // Also ends CivetWeb's loop over the client's frames.
}

}  // namespace Quorvale::StandIns
