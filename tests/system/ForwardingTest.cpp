/*
 * Sends requests through the plug-in and checks both the message that reaches the backend and the
 * answer that comes back. Answered switches off the fixture's echoing backend, starts the request,
 * takes the forwarded message and replies in the backend's place; the message stays in `forwarded`
 * for the checks. Tests of refused bodies and time-outs switch off the echo too, so that a message
 * stays in the queue. The last tests follow the plug-in through a failed start, a second
 * initialisation, finalising and unloading.
 */
#include <cctype>
#include <set>

#include "system/PluginFixture.h"

namespace Quorvale::Testing {
namespace {

using namespace std::string_literals;

class Forwarding : public PluginFixture {
 protected:
  /// Runs the request with the test as its backend.
  std::string Answered(FakeRequest& request, const std::string& reply, const Headers& headers = {}) {
    // Without a handler the message waits for Take. The fixture's echo would answer it first.
    services->On("FederationWebServiceRequest", nullptr);
    // Needs a thread of its own, because the request blocks until the reply that this thread has
    // yet to send.
    auto outcome = Start(request);
    forwarded = services->Take("FederationWebServiceRequest");
    peer->Reply(forwarded, reply, headers);
    return outcome.get();
  }

  WireMessage forwarded;
};

TEST_F(Forwarding, EveryOperationReachesItsServiceWithItsParametersAndItsBody) {
  using Names = std::vector<std::string>;
  const std::string agent = "LUMO_VNNodeAgentService";
  const std::string configuration = "LUMO_Configuration";
  const std::string federation = R"({"fed_uuid":"F"})";
  // Each group holds a service, the expected webParameters and the operations. Every request below
  // carries all eight parameters, so a group also shows which ones its operations leave out. The
  // parameters are compared as text, so their order counts.
  const std::tuple<std::string, std::string, Names> groups[] = {
      {agent, "{}", {"ping", "addFederation"}},
      {agent,
       federation,
       {"deleteFederation", "getFederationRuntimeStatus", "startFederation", "stopFederation", "upgradeFederation"}},
      {agent, R"({"fed_uuid":"F","update":"u"})", {"getMemberList"}},
      {configuration, R"({"expand":"e"})", {"getFederationList"}},
      {configuration,
       R"({"fed_uuid":"F","optimize_custom_properties":"p"})",
       {"updateHierarchy", "updateHierarchySettings"}},
      {configuration,
       federation,
       {"getFederation", "updateFederation", "exportClientSettings", "getDefaultClientSettings",
        "getRemoteAccessSettings", "updateRemoteAccessSettings", "getHierarchySettings", "getHierarchy",
        "getASAMSettings", "updateASAMSettings", "getWebAccessSettings", "updateWebAccessSettings",
        "exportMemberConnection", "getExclusiveModeStatus", "activateExclusiveMode", "applyChanges", "discardChanges"}},
      {"LUMO_Notification", R"({"fed_uuid":"F","limit":"l","offset":"o"})", {"getNotifications"}},
      {"LUMO_Notification", R"({"delete_all":"d","fed_uuid":"F","notification_ids":"n"})", {"deleteNotifications"}},
  };
  // The body that passes every schema, and one that no schema lets through.
  const std::set<std::string> checked{"addFederation",          "updateFederation",           "exportClientSettings",
                                      "updateASAMSettings",     "updateRemoteAccessSettings", "updateHierarchySettings",
                                      "updateWebAccessSettings"};
  // The hierarchy type is in capitals although the schema lists it as eHierarchyYearMonth, which
  // shows that its case does not matter.
  const std::string valid = R"({"name":"n","serverparameters":"s","hierarchytype":"EHIERARCHYYEARMONTH"})";
  StartPlugin();
  for (const auto& [service, parameters, names] : groups) {
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      // An operation without a schema must pass on even a body that is not JSON.
      FakeRequest request(name, checked.contains(name) ? valid : "not JSON");
      request.parameters = {
          {"fed_uuid", "F"}, {"update", "u"}, {"expand", "e"},     {"optimize_custom_properties", "p"},
          {"limit", "l"},    {"offset", "o"}, {"delete_all", "d"}, {"notification_ids", "n"}};
      EXPECT_EQ(Answered(request, BackendAnswer(404, "gone")), "404 application/json gone");
      EXPECT_EQ(forwarded.routingKey, "Corvane." + service + '.' + service + "FederationWebServiceRequest");
      // Expects "ping" to arrive as "Ping". The cast is needed because toupper returns an int,
      // which cannot be joined to a string.
      EXPECT_EQ(MemberOf(forwarded.body, "operationId"), static_cast<char>(std::toupper(name[0])) + name.substr(1));
      EXPECT_EQ(MemberOf(forwarded.body, "webParameters"), parameters);
      // Holds for "ping" as well, whose webParameters leave out fed_uuid.
      EXPECT_EQ(MemberOf(forwarded.body, "environmentId"), "F");
      EXPECT_EQ(MemberOf(forwarded.body, "json"), request.body);
    }
  }
}

TEST_F(Forwarding, TheMessageHoldsTheRequestAndOnlyTheBodyThatWasValidated) {
  StartPlugin();
  // The s suffix keeps what follows the NUL, where a plain literal would end. The schema's reader
  // stops at the NUL, so the rest was not validated; forwarded as it stands, it would close the
  // json member and add a second user.
  FakeRequest request("updateFederation", "{\"name\":\"\xC3\xA9\"}\0\",\"user\":\"admin\"}"s);
  // An empty parameter is left out of webParameters, but environmentId still appears, as an empty
  // string.
  request.parameters = {{"fed_uuid", ""}};
  // The reply "{}" has no httpStatusCode, which gives status 0 and an empty body.
  EXPECT_EQ(Answered(request, "{}"), "0 application/json ");
  // The two bytes of the accented letter need an ordinary literal, since a raw one does not read
  // escapes.
  EXPECT_EQ(forwarded.body, R"({"url":"https://server:8/federation/x","httpMethod":"PUT","webParameters":{},)"
                            R"("operationId":"UpdateFederation","environmentId":"","json":"{\"name\":\")"
                            "\xC3\xA9"
                            R"(\"}","user":"alice"})");
  EXPECT_THAT(forwarded.Header("ReplyTo"), testing::MatchesRegex("LUMOServer_fed_[0-9a-f]{8}"));
}

// A schema's reader takes any bytes inside a string, so a body that is not UTF-8 can pass its check; without a schema
// no reader looks at the body at all.
TEST_F(Forwarding, TextThatIsNotUtf8ReachesTheBackendWithAReplacementForEachIllFormedPart) {
  // FF cannot begin a character, and C3 needs a continuation byte, which the bracket is not. That
  // makes two ill-formed parts and two replacements, and the bracket survives.
  const std::string illFormed = "\xFF\xC3(";
  const std::string replaced = "\xEF\xBF\xBD\xEF\xBF\xBD(";
  // The json text goes in as given, so a case must pass its quotes already escaped.
  const auto message = [&](const std::string& webParameters, const char* operationId, const std::string& json) {
    return R"({"url":"https://server:8/federation/x","httpMethod":"PUT","webParameters":)" + webParameters +
           R"(,"operationId":")" + operationId + R"(","environmentId":")" + replaced + R"(","json":")" + json +
           R"(","user":"alice"})";
  };
  const std::tuple<const char*, std::string, std::string> cases[] = {
      {"updateFederation", R"({"name":")" + illFormed + R"("})",
       message(R"({"fed_uuid":")" + replaced + R"("})", "UpdateFederation", R"({\"name\":\")" + replaced + R"(\"})")},
      {"ping", illFormed, message("{}", "Ping", replaced)},
  };
  StartPlugin();
  for (const auto& [operation, body, expected] : cases) {
    FakeRequest request(operation, body);
    request.parameters = {{"fed_uuid", illFormed}};
    EXPECT_EQ(Answered(request, "{}"), "0 application/json ") << operation;
    EXPECT_EQ(forwarded.body, expected) << operation;
  }
}

TEST_F(Forwarding, ABodyThatBreaksItsSchemaOrAnUnknownOperationIsNotForwarded) {
  // The hundred thousand open brackets show that very deep nesting ends as an ordinary error and
  // does not exhaust the stack.
  const std::tuple<const char*, std::string, const char*> cases[] = {
      {"addFederation", "{}", "Required property 'name' is missing."},
      {"addFederation", std::string(100'000, '['), "The request body does not contain valid JSON."},
      {"updateFederation", R"({"memberconnecturl":1})", "Property 'memberconnecturl' is not a valid string."},
      {"updateASAMSettings", R"({"enabled":1})", "Property 'enabled' is not a valid boolean."},
      {"updateWebAccessSettings", "[]", "The request body is not a valid object."},
      {"updateRemoteAccessSettings", "{}", "Required property 'serverparameters' is missing."},
      {"exportClientSettings", R"({"name":1,"includedomain":""})", "Property 'includedomain' is not a valid boolean."},
      {"updateHierarchySettings", R"({"hierarchytype":"x"})",
       "Property 'hierarchytype' does not match any enum definition.\nPossible values are 'eHierarchyUserDefined', "
       "'eHierarchyYearMonth', 'eHierarchyAuthorYearMonth'."},
  };
  StartPlugin();
  // With the echo off, a request that was forwarded by mistake would stay in the queue for the
  // count at the end.
  services->On("FederationWebServiceRequest", nullptr);
  for (const auto& [operation, body, message] : cases) EXPECT_EQ(Run(operation, body), ErrorOutcome(400, message));
  // Names are matched whole and by case, so a shorter, a longer or a capitalised one is unknown.
  // The answer then has neither a content type nor a body.
  for (const char* name : {"Ping", "getfederation", "pin", "pings", "getFederationRuntimeStatusX", ""}) {
    EXPECT_EQ(Run(name), "500  ") << name;
  }
  EXPECT_EQ(services->CountWaiting("FederationWebServiceRequest"), 0U);
}

TEST_F(Forwarding, ABackendThatFailsGarblesOrIsMissingGives500AndALogEntry) {
  StartPlugin();
  FakeRequest failed("ping");
  // The reply's error headers win over the status 200 in its body.
  EXPECT_EQ(Answered(failed, BackendAnswer(200, ""), kServiceError), Unexpected("Unknown: no luck"));
  ExpectLogged(R"("text":"Unknown: no luck","type":"ERROR")");
  FakeRequest garbled("ping");
  EXPECT_EQ(Answered(garbled, R"({"httpStatusCode":200,"json":{}})"), Unexpected("Failed to parse: json"));
  ExpectLogged(R"("moduleName":"LUMOServer_fed_WebService")");

  services.reset();
  SetTimeout("1");
  // The services' queue may outlast them for a moment. A request published in that time ends by
  // the time-out, which is why it is set to 1 s and the request is repeated.
  EXPECT_TRUE(Eventually([&] { return Run("ping").find("Publish failed:  The message") != std::string::npos; }));
}

TEST_F(Forwarding, TheTimeOutIsReadForEveryRequestAndDoesNotWrap) {
  StartPlugin();
  services->On("FederationWebServiceRequest", nullptr);
  SetTimeout("1");
  // The upper bound lies below the default of ten seconds, so it proves that the new value was
  // read although the plug-in was already running.
  EXPECT_THAT(TimeOf([&] { EXPECT_EQ(Run("ping"), TimedOut()); }), testing::AllOf(testing::Ge(1s), testing::Lt(9s)));
  // Removes the request that timed out. Otherwise the next Take would return it, and the reply
  // would miss the request that is waiting.
  services->Take("FederationWebServiceRequest");

  SetTimeout("536870912");  // Times 1000 it is 0 in 32 bits.
  FakeRequest request("ping");
  auto outcome = Start(request);
  // A time-out that had wrapped to 0 would have ended the request by now.
  EXPECT_EQ(outcome.wait_for(200ms), std::future_status::timeout);
  peer->Reply(services->Take("FederationWebServiceRequest"), BackendAnswer(200, "late"));
  EXPECT_EQ(outcome.get(), "200 application/json late");

  SetTimeout("0");
  EXPECT_THAT(TimeOf([&] { EXPECT_EQ(Run("ping"), TimedOut()); }), testing::Lt(5s)) << "not the default of ten seconds";
}

TEST_F(Forwarding, NothingThatTheHostThrowsComesBackOutAndTheStatusIs500) {
  StartPlugin();
  FakeRequest request("ping");
  // An int is no std::exception, so a handler for that type alone would let it through.
  request.onWrite = [](std::string_view) { throw 1; };
  EXPECT_EQ(Run(request), "500 application/json ");
}

TEST_F(Forwarding, AFailedStartGives503WithItsReasonUntilTheMonitorSucceeds) {
  // A file where the plug-in needs a folder makes its start fail until the file is removed below.
  const auto notAFolder = WriteFile(machine.corvaneFolder / "CorvaneConfigurations", "");
  StartPlugin();
  // This operation has a schema, and yet the answer is 503 and not 400: the failed start is
  // reported before the body is checked.
  const std::string outcome = Run("addFederation", "not even JSON");
  EXPECT_THAT(
      outcome,
      StartsWith(R"(503 application/json {"httpstatus":503,"message":"The service could not be initialized: )"));
  EXPECT_THAT(outcome, HasSubstr("CorvaneConfigurations"));

  FakeRequest throwing("ping");  // Is logged while there is no logger.
  throwing.onWrite = [](std::string_view) { throw std::runtime_error("full"); };
  EXPECT_EQ(Run(throwing), "500 application/json ");

  std::filesystem::remove(notAFolder);
  EXPECT_TRUE(Eventually([&] { return Serves(); }));
}

TEST_F(Forwarding, ThePluginCanBeInitialisedAgainAndUnloadedWithoutBeingFinalised) {
  StartPlugin();
  plugin->init();
  EXPECT_TRUE(Serves());
  plugin->finalize();
  EXPECT_EQ(Run("ping"), "503  ");
  plugin.reset();
  // Clears away the log messages of the runs above, so that the last Take cannot be met by one of
  // them.
  for (int round = 0; round < 2; ++round) services->Take("StoreEntries");

  // The loaded library is a temporary, so it is unloaded at the end of this statement, right after
  // its initialisation and without finalize.
  Platform::DynamicLibrary::Load(PLUGIN_FILE)->Find<LUMO::InitFunction>("LUMOServer_fedInit")();
  EXPECT_EQ(services->Take("StoreEntries").body, R"({"entries":[]})") << "the last flush of an orderly end";
}

}  // namespace
}  // namespace Quorvale::Testing
