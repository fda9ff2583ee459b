/*
 * Gives failures one exception type that carries a number beside its text. Code that throws picks
 * a constant from Failure, and code that catches reads it back through GetCode. ParseFailure
 * builds the common case of unreadable input, so that its wording stays the same everywhere.
 */
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Quorvale::Corvane::MessageBus {

/// The codes that a CorvaneException carries.
namespace Failure {
// The values are negative and have gaps, with no -251007 for example, so they cannot be treated as
// a continuous range.
inline constexpr std::int32_t kOutOfMemory = -251003;
inline constexpr std::int32_t kGeneral = -251004;
inline constexpr std::int32_t kMalformed = -251005;
inline constexpr std::int32_t kInvalidParameter = -251006;
inline constexpr std::int32_t kOperatingSystem = -251008;
inline constexpr std::int32_t kNoConfiguration = -251011;
inline constexpr std::int32_t kDuplicateConfiguration = -251013;
inline constexpr std::int32_t kQueueError = -251015;
inline constexpr std::int32_t kSslInitialization = -251016;
inline constexpr std::int32_t kNoConnection = -251017;
inline constexpr std::int32_t kCreateTcpSocket = -251020;
inline constexpr std::int32_t kCreateTlsSocket = -251021;
inline constexpr std::int32_t kOpenSocket = -251022;
inline constexpr std::int32_t kSetCaCertificate = -251023;
inline constexpr std::int32_t kLogin = -251024;
inline constexpr std::int32_t kOpenChannel = -251025;
inline constexpr std::int32_t kDeclareQueue = -251026;
inline constexpr std::int32_t kQueueName = -251027;
inline constexpr std::int32_t kBindQueue = -251028;
inline constexpr std::int32_t kUnbindQueue = -251029;
inline constexpr std::int32_t kDeclareExchange = -251030;
inline constexpr std::int32_t kConsume = -251031;
inline constexpr std::int32_t kPublish = -251032;
inline constexpr std::int32_t kUnroutable = -251033;
inline constexpr std::int32_t kCertificateExpired = -251034;
inline constexpr std::int32_t kPeerVerification = -251035;
inline constexpr std::int32_t kCertificateFile = -251036;
inline constexpr std::int32_t kKeyNotFound = -251038;
inline constexpr std::int32_t kQualityOfService = -251040;
}  // namespace Failure

/// The exception for every failure of the system's own: a text and one of the codes above.
class CorvaneException : public std::runtime_error {
 public:
  // what() gives the text alone. A handler that catches std::exception therefore does not see the
  // code unless it casts. The constructor must stay non-explicit, because ParseFailure returns a
  // braced list.
  CorvaneException(const std::string& text, std::int32_t code) : std::runtime_error(text), code(code) {}

  std::int32_t GetCode() const { return code; }

 private:
  std::int32_t code;
};

/// The exception for a message or member that cannot be read.
inline CorvaneException ParseFailure(std::string_view name, std::int32_t code) {
  // Returns the exception and leaves the throw to the caller. The name is appended by its length,
  // so a view into a longer text works: "user" gives "Failed to parse: user".
  return {std::string("Failed to parse: ").append(name), code};
}

}  // namespace Quorvale::Corvane::MessageBus

namespace Quorvale {
namespace Bus = Corvane::MessageBus;
}  // namespace Quorvale
