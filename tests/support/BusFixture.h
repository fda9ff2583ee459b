#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "messagebus/messaging/MessageService.h"
#include "support/Expectations.h"
#include "support/Machine.h"
#include "support/Responder.h"

namespace Quorvale::Testing {

/// A message of any name with any body.
class TextMessage : public Bus::RequestMessage {
 public:
  TextMessage(std::string_view destination, std::string_view name, std::string text = "{}")
      : RequestMessage(name, Bus::kJsonContentType, destination), text(std::move(text)) {}

  Bus::MessageBody Serialize() const override { return Bus::MessageBody(text); }

  std::string text;
};

/// Keeps what it is given, for the test to take.
class Inbox : public Bus::Interfaces::IBroadcastCallback {
 public:
  void OnBroadcast(std::shared_ptr<Bus::GenericMessage> message) override { messages.TryPush(std::move(message)); }

  std::shared_ptr<Bus::GenericMessage> Take() {
    std::shared_ptr<Bus::GenericMessage> message;
    if (!messages.Pop(kPatience, message)) throw std::runtime_error("No message came.");
    return message;
  }

  Bus::ReplyQueue messages;
};

/// For tests of the project's bus code against the shared broker.
class BusFixture : public testing::Test {
 protected:
  BusFixture() { machine.Install(); }

  std::shared_ptr<Bus::AmqpConnectionManager> NewManager(int viaPort = 0) const {
    return std::make_shared<Bus::AmqpConnectionManager>(broker.Settings(viaPort));
  }

  static std::unique_ptr<Bus::MessageService> NewService(const std::shared_ptr<Bus::AmqpConnectionManager>& manager) {
    Bus::MessageServiceSettings settings;
    settings.connectionManager = manager;
    return std::make_unique<Bus::MessageService>(settings);
  }

  /// Answers what is sent to "Echo" with its own body.
  std::unique_ptr<Responder> NewEcho() const {
    auto echo = std::make_unique<Responder>(broker, std::vector<std::string>{"Corvane.Echo.#"});
    echo->On("", [](BarePeer& peer, const WireMessage& request) { peer.Reply(request, request.body); });
    return echo;
  }

  static bool Echoes(Bus::MessageService& service, std::chrono::milliseconds timeout = kPatience) {
    TextMessage request("Echo", "Ask", Bus::MakeMessageId());
    try {
      const auto reply = service.SendRequest(request, timeout);
      return reply && reply->body.View() == request.text;
    } catch (const Bus::CorvaneException&) {
      return false;
    }
  }

  /// Waits until the manager has logged that text, now or since the test began.
  bool Logs(Bus::AmqpConnectionManager& manager, const std::string& text) {
    return Eventually([&] {
      std::ranges::move(manager.TakeLog(), std::back_inserter(log));
      return std::ranges::count(log, text) > 0;
    });
  }

  Machine machine;
  const Broker broker;
  std::vector<std::string> log;
};

}  // namespace Quorvale::Testing
