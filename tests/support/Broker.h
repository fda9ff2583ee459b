#pragma once

#include <filesystem>
#include <string>

#include "messagebus/transport/AmqpConnectionSettings.h"

namespace Quorvale::Testing {

/// A broker that scripts/broker has started, and an exchange on it that no other test uses.
struct Broker {
  /// The one that all tests share. Throws when there is none.
  Broker();
  explicit Broker(std::filesystem::path folder, const std::string& exchangeName = "");

  /// To the plain listener, or to a relay in front of it.
  Corvane::MessageBus::AmqpConnectionSettings Settings(int viaPort = 0) const;
  /// Makes the same the process's configuration.
  void SetEnvironment(int viaPort = 0) const;

  const std::filesystem::path folder;
  const int port;
  const int tlsPort;
  const std::string password;
  const std::string exchange;
};

}  // namespace Quorvale::Testing
