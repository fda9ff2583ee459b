#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "messagebus/messaging/MessageService.h"

namespace Quorvale::StandIns {

/// A message of any name with a ready-made body.
class RawMessage final : public Bus::MessageBase {
 public:
  RawMessage(std::string_view name, std::string_view destination, Bus::MessageBody body,
             std::string_view contentType = Bus::kJsonContentType)
      : MessageBase(name, contentType, destination), body(std::move(body)) {}

  Bus::MessageBody Serialize() const override { return body; }

 private:
  Bus::MessageBody body;
};

/// Puts all the stand-in services on one queue. Their handlers thus run on one thread, one at a time, and need no
/// locks. A request whose handler throws is answered with an error.
class Router {
 public:
  using Handler = std::function<void(const Bus::GenericMessage&)>;

  /// Takes the messages of that name that are sent to `destination` or to this queue. Call before Connect.
  void Route(std::string_view destination, std::string_view messageName, Handler handler);

  /// Replaces the connection, if there is one. Throws when it cannot.
  void Connect(const std::shared_ptr<Bus::AmqpConnectionManager>& manager);
  void Disconnect();

  /// These are for handlers.
  void Send(RawMessage message) { service->Publish(message); }
  void Send(std::string_view name, std::string_view destination, std::string json);
  void Reply(const Bus::GenericMessage& request, std::string_view name, std::string json);
  void Confirm(const Bus::GenericMessage& request) { service->SendResponse(request); }

 private:
  class Dispatcher;

  std::vector<std::vector<std::string>> routes;  // Each a destination and a message name.
  std::map<std::string, Handler> handlers;
  const std::string instanceId = Bus::MakeShortId();
  std::shared_ptr<Bus::MessageService> owner;
  Bus::MessageService* service = nullptr;  // Stays set while `owner` is destroyed, for a handler that is still running.
};

/// These two throw when the text is not JSON.
JsonValue ParseJson(const std::string& text);
JsonValue BodyOf(const Bus::GenericMessage& message);

/// Empty unless the member is a string.
std::string TextOf(const JsonValue& object, std::string_view key);

/// A JSON object whose members are all strings.
std::string ObjectOf(std::initializer_list<std::pair<const char*, std::string>> members);

}  // namespace Quorvale::StandIns
