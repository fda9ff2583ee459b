#include "messagebus/config/BusConfiguration.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

#include "foundation/json/JsonMembers.h"
#include "foundation/json/JsonNumber.h"

namespace Quorvale::Corvane::MessageBus {

bool ParseConnectionType(std::string_view text, Optional<ConnectionType>& type) {
  static constexpr std::array<std::string_view, 4> kNames{"Local", "Cluster", "Master", "Client"};
  const auto* found = std::ranges::find(kNames, text);
  type = {};
  if (found != kNames.end()) type = static_cast<ConnectionType>(found - kNames.begin());
  return type.hasValue;
}

// A name, or a number cut to its whole part.
static bool ReadField(Optional<ConnectionType>& field, const JsonValue& value, std::string_view key) {
  return ReadNullable(field, value, key, [](const JsonValue& member) -> std::optional<ConnectionType> {
    Optional<ConnectionType> named;
    if (member.GetType() == JsonType::String && ParseConnectionType(member.AsString(), named)) return named.value;
    if (member.GetType() != JsonType::Number) return std::nullopt;
    constexpr std::int32_t kOutOfRange = -1;
    return static_cast<ConnectionType>(
        ToExactInteger<std::int32_t>(std::trunc(member.AsDouble())).value_or(kOutOfRange));
  });
}

constexpr auto BusConfiguration::Members() {
  using Self = BusConfiguration;
  return std::tuple(Member("Id", &Self::Id), Member("DisplayName", &Self::DisplayName),
                    Member("ConnectionType", &Self::ConnectionType), Member("ExchangeName", &Self::ExchangeName),
                    Member("Host", &Self::Host), Member("VirtualHost", &Self::VirtualHost), Member("Port", &Self::Port),
                    Member("User", &Self::User), Member("Password", &Self::Password), Member("UseTls", &Self::UseTls),
                    Member("TlsServerName", &Self::TlsServerName), Member("CertPath", &Self::CertPath));
}

bool BusConfiguration::FromJson(const JsonValue& value) {
  return ReadNullable(*this, value, "", ReadRecord<BusConfiguration>);
}

std::string ReadFileContents(const std::filesystem::path& path) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::string contents(std::filesystem::file_size(path), '\0');
  std::ifstream file(path, std::ios::binary);
  if (!file.read(contents.data(), std::ssize(contents))) return {};
  if (contents.starts_with(kByteOrderMark)) contents.erase(0, kByteOrderMark.size());
  return contents;
}

}  // namespace Quorvale::Corvane::MessageBus
