#pragma once

#include <cstdint>
#include <string>

namespace Quorvale::Corvane::MessageBus {

/// What a manager's two connections are made with. Fixed once the manager exists.
struct AmqpConnectionSettings {
  std::string host;
  std::int32_t port = 0;
  std::string exchangeName;
  std::string user;
  std::string password;
  bool useTls = false;
  /// Carried along but not used: the broker's certificate is checked against `host`.
  std::string tlsServerName;
  std::string certPath;
  /// The broker may lower this.
  std::int32_t heartbeatSeconds = 270;
  /// How long to keep trying to reach the broker. Negative means one attempt that lasts as long as it takes.
  std::int32_t connectTimeoutMs = 180000;
};

}  // namespace Quorvale::Corvane::MessageBus
