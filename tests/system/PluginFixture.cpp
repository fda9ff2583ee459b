/*
 * Joins a machine, a broker, the services and the plug-in for the system tests, and builds the
 * texts that outcomes are compared with. The constructor sets up the environment and then the
 * services, while the plug-in waits for StartPlugin, so that a test can change settings first. Run
 * blocks until the plug-in has dealt with the request; Start moves that to another thread, which
 * leaves the test free to answer through `peer`.
 */
#include "system/PluginFixture.h"

#include "foundation/json/FieldWriters.h"
#include "foundation/json/JsonValue.h"

namespace Quorvale::Testing {

// A string comes back without quotes and another value as its JSON text. "missing" also stands for
// text that cannot be parsed.
std::string MemberOf(std::string_view json, const char* key) {
  JsonValue root;
  const JsonValue* member = root.Parse(std::string(json).c_str()) ? root.FindMember(key) : nullptr;
  if (member == nullptr) return "missing";
  return member->GetType() == JsonType::String ? member->AsString() : member->Serialize();
}

std::string BackendAnswer(int status, const std::string& json) {
  return R"({"httpStatusCode":)" + std::to_string(status) + R"(,"json":)" + OptionalStringToJson(json) + '}';
}

std::string ErrorOutcome(int status, const std::string& message) {
  const std::string number = std::to_string(status);
  return number + R"( application/json {"httpstatus":)" + number + R"(,"message":)" + OptionalStringToJson(message) +
         '}';
}

std::string Unexpected(const std::string& text) {
  return ErrorOutcome(500, "An unexpected error has occurred: " + text);
}

std::string TimedOut() { return ErrorOutcome(408, "An internal message timed out. Please try again later."); }

PluginFixture::PluginFixture(Broker ownBroker) : broker(std::move(ownBroker)) {
  machine.Install();
  broker.SetEnvironment();
  StartServices();
}

void PluginFixture::StartServices() {
  std::vector<std::string> keys;
  for (const char* service : {"LUMO_VNNodeAgentService", "LUMO_Configuration", "LUMO_Notification", "TraceLogger",
                              "FileIngestion", "FileIngestion_ResourceManagerFileIngestion", "FileIngestion_group"}) {
    // The star matches exactly one word, so "Corvane.FileIngestion.*" takes
    // "Corvane.FileIngestion.FileReceiveRequest".
    keys.push_back(std::string("Corvane.") + service + ".*");
  }
  peer.emplace(broker);
  services.emplace(broker, keys);
  services->On("FederationWebServiceRequest", [](BarePeer& backend, const WireMessage& request) {
    backend.Reply(request, BackendAnswer(200, MemberOf(request.body, "json")));
  });
  services->On("SubscribeRequest", [](BarePeer& service, const WireMessage& request) {
    service.Reply(request, R"({"subscriptionId":"S"})");
    // Goes to the service's own queue after the reply, with the original headers. A test that
    // takes "Subscribed" thus has the ReplyTo that Push needs.
    service.Send(service.Name(), "Subscribed", request.body, request.headers);
  });
}

void PluginFixture::StartPlugin(int viaPort) {
  if (viaPort != 0) Machine::SetVariable("VELTRIX_AMQP_PORT", std::to_string(viaPort));
  plugin.emplace();
}

std::string PluginFixture::Run(FakeRequest& request) const {
  plugin->run(&request);
  return request.Outcome();
}

std::string PluginFixture::Run(const std::string& operation, const std::string& body) const {
  FakeRequest request(operation, body);
  return Run(request);
}

std::future<std::string> PluginFixture::Start(FakeRequest& request) const {
  // The request is captured by reference and must outlive the call. The future's destructor waits
  // for the thread, so declare the request before it.
  return std::async(std::launch::async, [this, &request] { return Run(request); });
}

bool PluginFixture::Serves() const { return Run("ping", "pong") == "200 application/json pong"; }

// Entries without the text are taken and lost, so ask for several in the order in which they are
// logged.
void PluginFixture::ExpectLogged(const std::string& text) {
  while (services->Take("StoreEntries").body.find(text) == std::string_view::npos) continue;
}

void PluginFixture::SendPacket(BarePeer& sender, const WireMessage& request, int number, std::string_view payload,
                               Headers more) {
  // insert leaves a header that is already there, so a test's own value wins over these defaults.
  more.insert({{"ReceiveId", "R"}, {"PacketNumber", std::to_string(number)}, {"IgnoreResponse", "true"}});
  sender.Send(request.Header("ReplyTo"), "FileReceivePacketRoutedMessage", payload, more);
}

void PluginFixture::SendCompletion(BarePeer& sender, const WireMessage& request, Headers headers) {
  sender.Send(request.Header("ReplyTo"), "FileReceiveCompleteRoutedMessage", R"({"receiveId":"R"})",
              std::move(headers));
}

void PluginFixture::Push(const WireMessage& subscription, const std::string& body) {
  peer->Send(subscription.Header("ReplyTo"), "LUMO_NotificationWebSocketCommunicatorRoutedMessage", body);
}

}  // namespace Quorvale::Testing
