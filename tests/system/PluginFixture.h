#pragma once

#include <future>
#include <optional>
#include <string>

#include "support/Expectations.h"
#include "support/FakeHost.h"
#include "support/Machine.h"
#include "support/Responder.h"

namespace Quorvale::Testing {

/// The string member of a JSON object.
std::string MemberOf(std::string_view json, const char* key);
std::string BackendAnswer(int status, const std::string& json);
/// As FakeRequest::Outcome gives them.
std::string ErrorOutcome(int status, const std::string& message);
std::string Unexpected(const std::string& text);
std::string TimedOut();

/// Headers that say that a service failed, which the plug-in reports as "Unknown: no luck".
inline const Headers kServiceError{{"ErrorCode", "Service.Failed"}, {"ErrorInfo", "no luck"}};

/// For tests through the four exports of the built library. The platform's services are one bare peer, whose backends
/// answer a request with its own body and whose notification service takes every subscription. Everything else waits
/// for the test, which answers through `peer`.
class PluginFixture : public testing::Test {
 protected:
  explicit PluginFixture(Broker broker = {});

  void StartServices();
  void StartPlugin(int viaPort = 0);
  void SetTimeout(const std::string& seconds) { machine.SetValue(kPluginKey, "Timeout", seconds); }

  std::string Run(FakeRequest& request) const;
  std::string Run(const std::string& operation, const std::string& body = "") const;
  std::future<std::string> Start(FakeRequest& request) const;
  /// True when a request comes back with its own answer.
  bool Serves() const;

  /// Waits for a log entry that contains the text.
  void ExpectLogged(const std::string& text);

  static void SendPacket(BarePeer& sender, const WireMessage& request, int number, std::string_view payload,
                         Headers more = {});
  static void SendCompletion(BarePeer& sender, const WireMessage& request, Headers headers = {});
  void Push(const WireMessage& subscription, const std::string& body);

  Machine machine;
  const Broker broker;
  std::optional<Responder> services;
  std::optional<BarePeer> peer;
  std::optional<LoadedPlugin> plugin;
};

}  // namespace Quorvale::Testing
