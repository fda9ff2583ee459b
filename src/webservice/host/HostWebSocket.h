#pragma once

#include <cstddef>

namespace Quorvale::LUMO {

/// One WebSocket connection. The host owns it, and it lives until the close handler has returned.
class HostWebSocket {
 public:
  static constexpr int kTextMessage = 0;

  /// The text stays the host's.
  virtual const char* GetHandlerName() = 0;
  /// Sends one message to the client. Called from a bus thread, possibly before LUMOServer_fedWebSocket has returned
  /// and while the close handler runs.
  virtual void SendMessage(int kind, const char* data, std::size_t length) = 0;

 protected:
  ~HostWebSocket() = default;
};

}  // namespace Quorvale::LUMO
