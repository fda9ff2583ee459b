/*
 * Holds the fixed table of operations and finds a row by name. Row builds each entry at compile
 * time, and ServiceOf derives the backend from the type of the operation, so the two cannot
 * disagree. MessageInterface::ForwardFederationRequest checks the body against the row's schema
 * before it forwards the call. The entries are constants that refer to string literals, so threads
 * can read them without a lock.
 */
#include "webservice/MethodTable.h"

#include <algorithm>

#include "messagelibrary/FederationMessages.h"

namespace Quorvale::LUMO {
namespace {

using Agent = Processing::MessageLibrary::VNNodeAgentServiceOperation;
using Config = Processing::MessageLibrary::ConfigurationOperation;
using Notify = Processing::MessageLibrary::NotificationOperation;

// Unlike in kFederationSchema, "name" is required here: an update may leave it out, a new
// federation may not.
constexpr std::string_view kNewFederationSchema =
    R"({"type":"object","properties":{"name":{"type":"string"}},"required":["name"]})";
constexpr std::string_view kFederationSchema =
    R"({"type":"object","properties":{"name":{"type":"string"},"memberconnecturl":{"type":"string"}}})";
// Nothing is required, so {} passes, and so does a null "enabled"; the string "true" does not.
constexpr std::string_view kEnabledSchema = R"({"type":"object","properties":{"enabled":{"type":"boolean"}}})";
constexpr std::string_view kRemoteAccessSchema =
    R"({"type":"object","properties":{"serverparameters":{"type":"string"}},"required":["serverparameters"]})";
// JsonValidator ignores case in the values, so "ehierarchyyearmonth" passes and goes to the
// backend as the client wrote it.
constexpr std::string_view kHierarchySchema =
    R"({"type":"object","properties":{"hierarchytype":{"type":"string","enum":["eHierarchyUserDefined",)"
    R"("eHierarchyYearMonth","eHierarchyAuthorYearMonth"]}},"required":["hierarchytype"]})";
constexpr std::string_view kClientSchema =
    R"({"type":"object","properties":{"name":{"type":"string"},"ipaddress":{"type":"string"},)"
    R"("includedomain":{"type":"boolean"}}})";

// One value instead of two flags, so that a row cannot ask for both an upload and a download.
enum class File { None, Upload, Download };

// Only the type of the argument counts. Row does not compile for an enumeration without an
// overload, so a new backend needs one.
constexpr FederationService ServiceOf(Agent) { return FederationService::VNNodeAgentService; }
constexpr FederationService ServiceOf(Config) { return FederationService::Configuration; }
constexpr FederationService ServiceOf(Notify) { return FederationService::Notification; }

// The id has a meaning only together with its service. A row with a file but no schema passes ""
// to reach the last argument: getHierarchy ends up with upload false and download true.
template <class Operation>
constexpr MethodTableEntry Row(std::string_view name, Operation operation, std::string_view parameters,
                               std::string_view schema = "", File file = File::None) {
  const auto operationId = static_cast<std::int32_t>(operation);
  return {name, ServiceOf(operation), operationId, parameters, schema, file == File::Upload, file == File::Download};
}

// The order matters only for equal names, of which the first is found. "fed_uuid,update" names two
// parameters and "" none. The rows with a file have no schema, so their bodies are not examined.
constexpr MethodTableEntry MethodTable[] = {
    Row("ping", Agent::Ping, ""),
    Row("addFederation", Agent::AddFederation, "", kNewFederationSchema),
    Row("deleteFederation", Agent::DeleteFederation, "fed_uuid"),
    Row("getFederationRuntimeStatus", Agent::GetFederationRuntimeStatus, "fed_uuid"),
    Row("startFederation", Agent::StartFederation, "fed_uuid"),
    Row("stopFederation", Agent::StopFederation, "fed_uuid"),
    Row("upgradeFederation", Agent::UpgradeFederation, "fed_uuid"),
    Row("getMemberList", Agent::GetMemberList, "fed_uuid,update"),

    Row("getFederationList", Config::GetFederationList, "expand"),
    Row("getFederation", Config::GetFederation, "fed_uuid"),
    Row("updateFederation", Config::UpdateFederation, "fed_uuid", kFederationSchema),
    Row("exportClientSettings", Config::ExportClientSettings, "fed_uuid", kClientSchema),
    Row("getDefaultClientSettings", Config::GetDefaultClientSettings, "fed_uuid"),
    Row("getRemoteAccessSettings", Config::GetRemoteAccessSettings, "fed_uuid"),
    Row("updateRemoteAccessSettings", Config::UpdateRemoteAccessSettings, "fed_uuid", kRemoteAccessSchema),
    Row("getHierarchySettings", Config::GetHierarchySettings, "fed_uuid"),
    Row("updateHierarchySettings", Config::UpdateHierarchySettings, "fed_uuid,optimize_custom_properties",
        kHierarchySchema),
    Row("getHierarchy", Config::GetHierarchy, "fed_uuid", "", File::Download),
    Row("updateHierarchy", Config::UpdateHierarchy, "fed_uuid,optimize_custom_properties", "", File::Upload),
    Row("getASAMSettings", Config::GetASAMSettings, "fed_uuid"),
    Row("updateASAMSettings", Config::UpdateASAMSettings, "fed_uuid", kEnabledSchema),
    Row("getWebAccessSettings", Config::GetWebAccessSettings, "fed_uuid"),
    Row("updateWebAccessSettings", Config::UpdateWebAccessSettings, "fed_uuid", kEnabledSchema),
    Row("exportMemberConnection", Config::ExportMemberConnection, "fed_uuid", "", File::Download),
    Row("getExclusiveModeStatus", Config::GetExclusiveModeStatus, "fed_uuid"),
    Row("activateExclusiveMode", Config::ActivateExclusiveMode, "fed_uuid"),
    Row("applyChanges", Config::ApplyChanges, "fed_uuid"),
    Row("discardChanges", Config::DiscardChanges, "fed_uuid"),

    Row("getNotifications", Notify::GetNotifications, "fed_uuid,offset,limit"),
    Row("deleteNotifications", Notify::DeleteNotifications, "fed_uuid,notification_ids,delete_all"),
};

}  // namespace

// Searches from the top and minds the case: "ping" is found, "Ping" is not. The pointer goes into
// the static table, so the caller must not delete it.
const MethodTableEntry* FindMethod(std::string_view name) {
  const MethodTableEntry* found = std::ranges::find(MethodTable, name, &MethodTableEntry::name);
  return found != std::end(MethodTable) ? found : nullptr;
}

}  // namespace Quorvale::LUMO
