#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "foundation/json/JsonValue.h"
#include "foundation/json/Optional.h"

namespace Quorvale::Corvane::MessageBus {

/// The kind of broker node. A file may give any number, and nothing acts on it.
enum class ConnectionType : std::int32_t { Local, Cluster, Master, Client };

/// False, with `type` unset, unless the text is exactly one of the four names.
bool ParseConnectionType(std::string_view text, Optional<ConnectionType>& type);

/// How to reach one broker. The fields bear the names of the keys of a configuration file.
struct BusConfiguration {
  /// Takes an object, or null for an empty record. After a failure the record is to be discarded.
  bool FromJson(const JsonValue& value);
  void Reset() { *this = {}; }

  static constexpr auto Members();

  OptionalString Id;
  OptionalString DisplayName;
  Optional<MessageBus::ConnectionType> ConnectionType;
  OptionalString ExchangeName;
  OptionalString Host;
  /// Not used: every connection is to the virtual host "/".
  OptionalString VirtualHost;
  std::int32_t Port = 0;
  OptionalString User;
  OptionalString Password;
  bool UseTls = false;
  /// Not used: the broker's certificate is checked against Host.
  OptionalString TlsServerName;
  /// The CA certificate in PEM, absolute or relative to the certificate folder.
  OptionalString CertPath;
};

/// A configuration and where it came from. The accessors give the empty text for what is unset.
struct BusConfigurationEntry {
  std::string GetExchangeName() const { return configuration.ExchangeName.value; }
  std::string GetHost() const { return configuration.Host.value; }
  std::string GetUser() const { return configuration.User.value; }
  std::string GetPassword() const { return configuration.Password.value; }
  std::string GetTlsServerName() const { return configuration.TlsServerName.value; }
  std::string GetCertPath() const { return configuration.CertPath.value; }

  /// Empty for the environment's configuration.
  std::string path;
  BusConfiguration configuration;
};

/// The file's bytes without a leading UTF-8 byte-order mark, and empty when it cannot be read in full.
/// Throws std::filesystem::filesystem_error when it has no size.
std::string ReadFileContents(const std::filesystem::path& path);

}  // namespace Quorvale::Corvane::MessageBus
