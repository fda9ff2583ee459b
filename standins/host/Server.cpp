#include "host/Server.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "host/HttpError.h"
#include "host/Request.h"
#include "host/Response.h"
#include "host/WebSocket.h"

namespace Quorvale::StandIns {
namespace {

constexpr std::string_view kSocketPath = "/federation/ws/";

// CivetWeb takes its settings as texts.
constexpr const char* kMaxConnections = "512";
constexpr const char* kMaxWaitingConnections = "1024";
constexpr const char* kMaxRequestHeadBytes = "1048576";
constexpr const char* kStalledClientTimeoutMs = "120000";
constexpr const char* kIdleConnectionTimeoutMs = "60000";
constexpr const char* kSocketPollIntervalMs = "2000";  // A silent socket stays open, however often this passes.

constexpr int kOpcodeMask = 0x0F;

/// The one segment that follows `prefix`. Empty when the path has another form.
std::string_view NameBelow(std::string_view prefix, std::string_view path) {
  if (!path.starts_with(prefix)) return {};
  path.remove_prefix(prefix.size());
  return path.find('/') == std::string_view::npos ? path : std::string_view();
}

std::string_view HandlerNameOf(const mg_connection* native) {
  return NameBelow(kSocketPath, mg_get_request_info(native)->local_uri);
}

bool AsksForSocket(const mg_connection* native) {
  return !HandlerNameOf(native).empty() && mg_get_header(native, "Upgrade") != nullptr;
}

void Refuse(Connection& connection, const HttpError& error) {
  if (connection.HasBody()) connection.CloseAfterRequest();  // Some of the body may be unread.
  Response response(connection);
  response.SetStatus(error.Status());
  response.SetHeader("Content-Type", "text/plain");
  response.Write(std::string(error.what()) + '\n');
  response.Finish();
}

Server& ServerOf(const mg_context* context) { return *static_cast<Server*>(mg_get_user_data(context)); }

WebSocket* SocketOf(const mg_connection* native) {
  return static_cast<WebSocket*>(mg_get_user_connection_data(native));
}

void OnSocketOpened(mg_connection* native, void*) noexcept { SocketOf(native)->Open(); }

int OnSocketFrame(mg_connection* native, int flags, char* payload, std::size_t length, void*) noexcept {
  constexpr int kReadOn = 1;
  SocketOf(native)->Receive(flags & kOpcodeMask, {payload, length});
  return kReadOn;
}

// Unlike CivetWeb's connection_close callback, this one runs without the connection's lock.
void OnSocketClosed(const mg_connection* native, void*) noexcept { delete SocketOf(native); }

}  // namespace

Server::Server(Settings settings, Plugin& plugin, UploadFolder& uploads)
    : settings(std::move(settings)), plugin(plugin), uploads(uploads) {
  const std::string endpoint = std::string(kAddress) + ':' + std::to_string(this->settings.port);
  // clang-format off
  auto options = std::to_array<const char*>({
      "listening_ports", endpoint.c_str(),
      "num_threads", kMaxConnections,
      "listen_backlog", kMaxWaitingConnections,
      "max_request_size", kMaxRequestHeadBytes,
      "request_timeout_ms", kStalledClientTimeoutMs,
      "keep_alive_timeout_ms", kIdleConnectionTimeoutMs,
      "websocket_timeout_ms", kSocketPollIntervalMs,
      "enable_keep_alive", "yes",
      "tcp_nodelay", "1",
      nullptr});
  // clang-format on
  mg_callbacks callbacks{};
  callbacks.log_message = OnLog;
  callbacks.init_context = OnListening;
  callbacks.begin_request = OnRequest;

  mg_init_library(MG_FEATURES_WEBSOCKET);
  context = mg_start(&callbacks, this, options.data());
  if (context != nullptr) return;
  mg_exit_library();
  throw std::runtime_error("cannot listen: " + startError);
}

Server::~Server() {
  mg_stop(context);
  mg_exit_library();
}

void Server::Answer(Connection& connection) {
  try {
    RunOperation(connection);
  } catch (const HttpError& error) {
    Refuse(connection, error);
  }
}

void Server::RunOperation(Connection& connection) {
  const std::string_view operation = NameBelow(kOperationPath, connection.Path());
  if (operation.empty()) throw HttpError(HttpStatus::kNotFound, "Not found");
  Response response(connection);
  {
    // Whoever has the answer finds the uploaded file gone.
    Request request(connection, response, operation, settings.user, uploads);
    plugin.Run(request);
  }
  response.Finish();
}

int Server::OnLog(const mg_connection* native, const char* text) noexcept {
  constexpr int kHandled = 1;
  Server& server = ServerOf(mg_get_context(native));
  if (!server.listening && server.startError.empty()) server.startError = text;
  return kHandled;
}

// CivetWeb has bound the port, and starts its threads when this returns.
void Server::OnListening(const mg_context* context) noexcept {
  Server& server = ServerOf(context);
  server.listening = true;
  mg_set_websocket_handler(const_cast<mg_context*>(context), kSocketPath.data(), OnSocketRequested, OnSocketOpened,
                           OnSocketFrame, OnSocketClosed, &server);
  server.plugin.Init();
}

// Sees every request before CivetWeb's own routing, which would answer a CORS preflight itself.
int Server::OnRequest(mg_connection* native) noexcept {
  constexpr int kLeftToCivetWeb = 0;
  constexpr int kHandled = 1;
  if (AsksForSocket(native)) return kLeftToCivetWeb;
  Connection connection(native);
  try {
    ServerOf(mg_get_context(native)).Answer(connection);
  } catch (const std::exception&) {
    connection.CloseAfterRequest();
  }
  return kHandled;
}

int Server::OnSocketRequested(const mg_connection* native, void* self) noexcept {
  constexpr int kAccept = 0;
  constexpr int kReject = 1;
  try {
    auto* connection = const_cast<mg_connection*>(native);
    const Plugin& plugin = static_cast<Server*>(self)->plugin;
    mg_set_user_connection_data(native, new WebSocket(connection, HandlerNameOf(native), plugin));
    return kAccept;
  } catch (const std::exception&) {
    return kReject;
  }
}

}  // namespace Quorvale::StandIns
