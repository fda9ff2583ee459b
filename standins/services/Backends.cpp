#include "services/Backends.h"

#include "messagelibrary/FederationMessages.h"

namespace Quorvale::StandIns {
namespace {

using namespace LUMO::Processing::MessageLibrary;

constexpr std::int32_t kOk = 200;
constexpr std::int32_t kBadRequest = 400;
constexpr std::int32_t kNotFound = 404;

const std::map<std::string, std::string> kDefaultSettings{
    {"ASAMSettings", R"({"enabled":false})"},
    {"DefaultClientSettings", R"({"includedomain":false,"ipaddress":"127.0.0.1","name":"client"})"},
    {"HierarchySettings", R"({"hierarchytype":"eHierarchyYearMonth"})"},
    {"RemoteAccessSettings", R"({"serverparameters":""})"},
    {"WebAccessSettings", R"({"enabled":false})"},
};

// Counted and not random, so that a walk through the operations can be written down.
std::string FederationId(std::uint64_t number) {
  const std::string digits = std::to_string(number);
  std::string id = "00000000-0000-4000-8000-000000000000";
  return id.replace(id.size() - digits.size(), digits.size(), digits);
}

StoredFile TextFile(std::string name, std::string text) {
  return {std::move(name), std::make_shared<const std::string>(std::move(text))};
}

// "ASAMSettings" of "GetASAMSettings" and the verb "Get".
std::string ObjectOfVerb(std::string_view verb, const std::string& operation) {
  return operation.starts_with(verb) ? operation.substr(verb.size()) : "";
}

}  // namespace

Backends::Backends(Router& router, FileIngestion& files, Notifications& notifications)
    : router(router), files(files), notifications(notifications) {
  const auto serve = [this](std::string_view service, std::string_view requestName, std::string_view responseName) {
    this->router.Route(service, requestName,
                       [this, responseName](const auto& request) { OnRequest(request, responseName); });
  };
  using namespace MessageNames;
  serve(kNodeAgentService, LUMO_VNNodeAgentServiceFederationWebServiceRequest,
        LUMO_VNNodeAgentServiceFederationWebServiceResponse);
  serve(kConfigurationService, LUMO_ConfigurationFederationWebServiceRequest,
        LUMO_ConfigurationFederationWebServiceResponse);
  serve(kNotificationService, LUMO_NotificationFederationWebServiceRequest,
        LUMO_NotificationFederationWebServiceResponse);
}

void Backends::OnRequest(const Bus::GenericMessage& request, std::string_view responseName) {
  JsonValue body = BodyOf(request);
  const Answer answer = Perform({TextOf(body, "operationId"), TextOf(body, "environmentId"), TextOf(body, "json"),
                                 *body.GetOrAddObjectMember("webParameters")});
  JsonValue response;
  response.SetNumberMember("httpStatusCode", answer.status);
  response.SetStringMember("json", answer.json);
  router.Reply(request, responseName, response.Serialize());
}

Backends::Answer Backends::Perform(const Call& call) {
  if (call.operation == "Ping") return {kOk, ObjectOf({{"status", "ok"}})};
  if (call.operation == "AddFederation") return Add(call);
  if (call.operation == "GetFederationList") return List();
  if (call.operation == "DeleteNotifications") notifications.Delete(call.federationId, call.parameters);
  if (call.operation.ends_with("Notifications")) return {kOk, notifications.List(call.federationId, call.parameters)};

  const auto found = federations.find(call.federationId);
  if (found == federations.end()) return Error(kNotFound, "There is no federation '" + call.federationId + "'.");
  if (auto answer = Read(call, found->second)) return *answer;

  Answer answer = Change(call, found->second);
  if (answer.status == kOk) notifications.Publish(call.federationId, call.operation);
  if (call.operation == "DeleteFederation") federations.erase(found);
  return answer;
}

Backends::Answer Backends::Add(const Call& call) {
  const std::string id = FederationId(++added);
  Federation& federation = federations[id];
  federation.id = id;
  federation.name = TextOf(ParseJson(call.body), "name");
  federation.settings = kDefaultSettings;
  federation.hierarchy = TextFile("hierarchy.json", "{}\n");
  notifications.Publish(id, call.operation);
  return {kOk, Describe(federation)};
}

Backends::Answer Backends::List() const {
  JsonValue list;
  JsonValue::Array& items = list.GetOrAddArrayMember("federations")->SetArray();
  for (const auto& entry : federations) items.push_back(ParseJson(Describe(entry.second)));
  return {kOk, list.Serialize()};
}

// Nothing when the operation is one that changes the federation.
std::optional<Backends::Answer> Backends::Read(const Call& call, const Federation& federation) {
  const std::string& operation = call.operation;
  if (operation == "GetFederation") return Answer{kOk, Describe(federation)};
  if (operation == "GetFederationRuntimeStatus") return Answer{kOk, ObjectOf({{"status", federation.status}})};
  if (operation == "GetMemberList") return Answer{kOk, R"({"members":[]})"};
  if (operation == "GetExclusiveModeStatus")
    return Answer{kOk, R"({"active":)" + BoolToJson(federation.exclusive) + '}'};
  if (operation == "ExportClientSettings") return Answer{kOk, call.body};
  if (operation == "GetHierarchy") return Offer(federation.hierarchy);
  if (operation == "ExportMemberConnection") return Offer(TextFile("member-connection.json", Describe(federation)));
  const auto settings = federation.settings.find(ObjectOfVerb("Get", operation));
  if (settings != federation.settings.end()) return Answer{kOk, settings->second};
  return std::nullopt;
}

Backends::Answer Backends::Change(const Call& call, Federation& federation) {
  const std::string& operation = call.operation;
  if (operation == "UpdateHierarchy") return ReplaceHierarchy(call, federation);
  const auto settings = federation.settings.find(ObjectOfVerb("Update", operation));
  if (settings != federation.settings.end()) return {kOk, settings->second = call.body};

  if (operation == "UpdateFederation") {
    if (std::string name = TextOf(ParseJson(call.body), "name"); !name.empty()) federation.name = std::move(name);
  } else if (operation == "StartFederation" || operation == "StopFederation") {
    federation.status = operation == "StartFederation" ? "running" : "stopped";
  } else if (operation == "ActivateExclusiveMode" || operation == "ApplyChanges" || operation == "DiscardChanges") {
    federation.exclusive = operation == "ActivateExclusiveMode";
  } else if (operation != "UpgradeFederation" && operation != "DeleteFederation") {
    return Error(kBadRequest, "There is no operation '" + operation + "'.");
  }
  return {kOk, Describe(federation)};
}

Backends::Answer Backends::ReplaceHierarchy(const Call& call, Federation& federation) {
  JsonValue body;
  std::optional<StoredFile> file = body.Parse(call.body.c_str()) ? files.Take(TextOf(body, "fileid")) : std::nullopt;
  if (!file) return Error(kBadRequest, "Send the hierarchy as the file of a multipart request.");
  federation.hierarchy = std::move(*file);
  return {kOk, ObjectOf({{"hierarchy", federation.hierarchy.name}})};
}

// The plug-in deletes the file after the download. The bytes are shared, so the federation keeps them.
Backends::Answer Backends::Offer(StoredFile file) {
  return {kOk, ObjectOf({{"kind", "FileExchange"}, {"fileid", files.Put(std::move(file))}})};
}

Backends::Answer Backends::Error(std::int32_t status, const std::string& message) {
  JsonValue error;
  error.SetNumberMember("httpstatus", status);
  error.SetStringMember("message", message);
  return {status, error.Serialize()};
}

std::string Backends::Describe(const Federation& federation) {
  return ObjectOf({{"fed_uuid", federation.id}, {"name", federation.name}, {"status", federation.status}});
}

}  // namespace Quorvale::StandIns
