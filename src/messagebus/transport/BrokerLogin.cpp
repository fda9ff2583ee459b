#include "messagebus/transport/BrokerLogin.h"

#include <amqp_ssl_socket.h>
#include <amqp_tcp_socket.h>

#include "messagebus/concurrency/OwnedThread.h"
#include "messagebus/config/Directories.h"
#include "messagebus/tls/AutoCert.h"
#include "messagebus/transport/AmqpException.h"
#include "messagebus/transport/ConnectPolicy.h"
#include "messagebus/transport/WireFormat.h"
#include "platform/CodePage.h"
#include "platform/SocketWaiter.h"
#include "platform/TimeValue.h"

namespace Quorvale::Corvane::MessageBus {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kVirtualHost = "/";
constexpr int kNoChannelLimit = 0;
constexpr int kFrameMaximum = 131072;

std::filesystem::path CaFile(const AmqpConnectionSettings& settings) {
  const std::filesystem::path path = Platform::FromNarrowPath(settings.certPath);
  return path.is_absolute() ? path : JoinPath(GetCertificateDirectory(), path);
}

amqp_socket_t* NewTcpSocket(amqp_connection_state_t state) {
  amqp_socket_t* socket = amqp_tcp_socket_new(state);
  if (socket == nullptr) throw AmqpException("Error creating TCP socket.", Failure::kCreateTcpSocket, 0);
  return socket;
}

amqp_socket_t* NewTlsSocket(amqp_connection_state_t state, const AmqpConnectionSettings& settings) {
  amqp_socket_t* socket = amqp_ssl_socket_new(state);
  if (socket == nullptr) throw AmqpException("Error creating SSL/TLS socket.", Failure::kCreateTlsSocket, 0);
  amqp_ssl_socket_set_verify_peer(socket, true);
  amqp_ssl_socket_set_verify_hostname(socket, VerifiesHostName(settings.host));

  const std::string path = Platform::ToNarrowPath(CaFile(settings));
  if (const int status = amqp_ssl_socket_set_cacert(socket, path.c_str()); status != AMQP_STATUS_OK) {
    throw AmqpException("Error setting CA certificate: " + path + ". AMQP status " + std::to_string(status),
                        Failure::kSetCaCertificate, status);
  }
  return socket;
}

// Returns the status of the last attempt, or a time-out when the cap left no time for one.
int OpenSocket(amqp_socket_t* socket, const AmqpConnectionSettings& settings, Clock::time_point deadline,
               const std::atomic<Clock::time_point>& attemptCap, const std::stop_token& stop) {
  if (stop.stop_requested()) return AMQP_STATUS_CONNECTION_CLOSED;
  const char* host = settings.host.c_str();
  if (settings.connectTimeoutMs < 0) return amqp_socket_open_noblock(socket, host, settings.port, nullptr);

  const std::chrono::milliseconds connectTimeout(settings.connectTimeoutMs);
  while (true) {
    const auto attemptTimeout = AttemptTimeout(connectTimeout, attemptCap.load() - Clock::now());
    if (!attemptTimeout) return AMQP_STATUS_TIMEOUT;
    const timeval timeout = Platform::ToTimeValue(*attemptTimeout);
    const int status = amqp_socket_open_noblock(socket, host, settings.port, &timeout);
    const auto pause = RetryPause(status);
    const bool timeIsUp = deadline - Clock::now() < std::chrono::milliseconds(1);
    if (!pause || timeIsUp || !SleepUnlessStopped(*pause, stop)) return status;
  }
}

AmqpException OpenFailure(int status, const AmqpConnectionSettings& settings) {
  const auto failure = [status](const std::string& what, std::int32_t code) {
    return AmqpException(what + " RabbitMQ client (rabbitmq-c) status code: " + std::to_string(status), code, status);
  };
  if (status != AMQP_STATUS_SSL_PEER_VERIFY_FAILED) return failure("Error opening TCP socket.", Failure::kOpenSocket);

  AutoCert authority;
  authority.Load(CaFile(settings));
  const DateTime now = UtcNowInWholeSeconds();
  if (authority.GetNotBefore() <= now && now < authority.GetNotAfter()) {
    return failure("SSL peer verification failed.", Failure::kPeerVerification);
  }
  return failure("Certificate expired or system time incorrect.", Failure::kCertificateExpired);
}

void LogIn(amqp_connection_state_t state, const AmqpConnectionSettings& settings, const std::stop_token& stop) {
  const std::stop_callback interrupt(stop, [socket = amqp_get_sockfd(state)] { Platform::BreakSocket(socket); });
  const amqp_rpc_reply_t reply =
      amqp_login(state, kVirtualHost, kNoChannelLimit, kFrameMaximum, settings.heartbeatSeconds, AMQP_SASL_METHOD_PLAIN,
                 settings.user.c_str(), settings.password.c_str());
  if (reply.reply_type != AMQP_RESPONSE_NORMAL) {
    throw AmqpException("Error logging in to RabbitMQ. " + DescribeReply(reply), Failure::kLogin, LibraryStatus(reply));
  }
}

}  // namespace

AmqpState LogInToBroker(const AmqpConnectionSettings& settings, Clock::time_point deadline,
                        const std::atomic<Clock::time_point>& attemptCap, const std::stop_token& stop) {
  amqp_set_initialize_ssl_library(false);  // The platform's own library has done that.
  AmqpState state(amqp_new_connection());
  if (!state) throw AmqpException("No TCP connection.", Failure::kNoConnection, 0);

  amqp_socket_t* socket = settings.useTls ? NewTlsSocket(state.get(), settings) : NewTcpSocket(state.get());
  if (const int status = OpenSocket(socket, settings, deadline, attemptCap, stop); status != AMQP_STATUS_OK) {
    throw OpenFailure(status, settings);
  }
  LogIn(state.get(), settings, stop);
  return state;
}

}  // namespace Quorvale::Corvane::MessageBus
