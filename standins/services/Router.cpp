/*
 * Connects named message handlers to one bus service and holds the JSON helpers that they share.
 * Route merely records a binding and a handler; Connect creates the service, registers a
 * dispatcher for each name, binds the routes and starts consuming. A message then reaches its
 * handler through the dispatcher, and answers leave through the same service. Sending needs a
 * connection, since `service` is null before Connect and after Disconnect.
 */
#include "services/Router.h"

#include <iostream>
#include <stdexcept>

namespace Quorvale::StandIns {

class Router::Dispatcher final : public Bus::Interfaces::IBroadcastCallback {
 public:
  explicit Dispatcher(Router& router) : router(router) {}

  void OnBroadcast(std::shared_ptr<Bus::GenericMessage> message) override {
    try {
      // The lookup uses the message name alone, so one handler serves a name whatever destination
      // it was sent to.
      router.handlers.at(message->header.type)(*message);
    } catch (const std::exception& error) {
      std::cerr << "lumo-services: " + message->header.type + ": " + error.what() + '\n';
      router.service->SendResponse(*message, {{"LumoWebService", "Unexpected"}, error.what(), {}, true});
    }
  }

 private:
  Router& router;
};

void Router::Route(std::string_view destination, std::string_view messageName, Handler handler) {
  routes.push_back({std::string(destination), std::string(messageName)});
  // emplace keeps the first handler of a name. Routing the name again adds a binding but does not
  // replace the handler.
  handlers.emplace(messageName, std::move(handler));
}

void Router::Connect(const std::shared_ptr<Bus::AmqpConnectionManager>& manager) {
  // The old service goes first because the new one takes the same instance id.
  Disconnect();
  Bus::MessageServiceSettings settings;
  settings.serviceName = "LUMO_StandInServices";
  settings.instanceId = instanceId;
  settings.connectionManager = manager;
  // Consuming waits for Start below, when the callbacks and bindings are in place.
  settings.startConsuming = false;
  owner = std::make_shared<Bus::MessageService>(settings);
  service = owner.get();

  Bus::MessageSubscriber& subscriber = service->GetSubscriber();
  for (const auto& entry : handlers) {
    subscriber.RegisterMessageNameCallback(entry.first, std::make_shared<Dispatcher>(*this));
  }
  for (const std::vector<std::string>& keyParts : routes) subscriber.BindKeys(keyParts);
  subscriber.Start();
}

void Router::Disconnect() {
  owner.reset();
  service = nullptr;
}

void Router::Send(std::string_view name, std::string_view destination, std::string json) {
  Send(RawMessage(name, destination, Bus::MessageBody(std::move(json))));
}

void Router::Reply(const Bus::GenericMessage& request, std::string_view name, std::string json) {
  RawMessage reply(name, request.GetReplyTo(), Bus::MessageBody(std::move(json)));
  // The copied id lets the requester match this reply to its request.
  reply.GetHeader().correlationId = request.GetCorrelationId();
  service->GetPublishCallback()->Publish(reply, /*mandatory=*/false);
}

JsonValue ParseJson(const std::string& text) {
  JsonValue value;
  if (!value.Parse(text.c_str())) throw std::runtime_error("The text is not JSON.");
  return value;
}

JsonValue BodyOf(const Bus::GenericMessage& message) { return ParseJson(message.body.ToString()); }

std::string TextOf(const JsonValue& object, std::string_view key) {
  const JsonValue* member = object.FindMember(key, JsonType::String);
  return member != nullptr ? member->AsString() : "";
}

std::string ObjectOf(std::initializer_list<std::pair<const char*, std::string>> members) {
  JsonValue object;
  object.SetObject();
  for (const auto& [key, text] : members) object.SetStringMember(key, text);
  return object.Serialize();
}

}  // namespace Quorvale::StandIns
