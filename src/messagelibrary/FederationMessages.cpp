/*
 * Turns the operations of the three backends into their names and into JSON values. Each ToString
 * function hands EnumToString a list of names that is indexed by position, and each ToJson
 * function puts quotation marks around what its ToString function returns.
 */
#include "messagelibrary/FederationMessages.h"

#include "messagelibrary/EnumNames.h"

namespace Quorvale::LUMO::Processing::MessageLibrary {

// The list must follow the enum's order without gaps. StartFederation is 5 and Ping is 1, so the
// index is 4 and picks the fifth name. A name left out in the middle would shift all later ones
// without an error from the compiler.
std::string VNNodeAgentServiceOperationToString(const Optional<VNNodeAgentServiceOperation>& operation) {
  return EnumToString(operation, VNNodeAgentServiceOperation::Ping,
                      {"Ping", "AddFederation", "DeleteFederation", "GetFederationRuntimeStatus", "StartFederation",
                       "StopFederation", "UpgradeFederation", "GetMemberList"});
}

std::string ConfigurationOperationToString(const Optional<ConfigurationOperation>& operation) {
  // The twenty names stand for the values 1 to 20. DiscardChanges has index 19, the last, and a
  // value of 21 would give the empty text.
  return EnumToString(operation, ConfigurationOperation::GetFederationList,
                      {"GetFederationList",
                       "GetFederation",
                       "UpdateFederation",
                       "ExportClientSettings",
                       "GetDefaultClientSettings",
                       "GetRemoteAccessSettings",
                       "UpdateRemoteAccessSettings",
                       "GetHierarchySettings",
                       "UpdateHierarchySettings",
                       "GetHierarchy",
                       "UpdateHierarchy",
                       "GetASAMSettings",
                       "UpdateASAMSettings",
                       "GetWebAccessSettings",
                       "UpdateWebAccessSettings",
                       "ExportMemberConnection",
                       "GetExclusiveModeStatus",
                       "ActivateExclusiveMode",
                       "ApplyChanges",
                       "DiscardChanges"});
}

std::string NotificationOperationToString(const Optional<NotificationOperation>& operation) {
  return EnumToString(operation, NotificationOperation::GetNotifications, {"GetNotifications", "DeleteNotifications"});
}

// An unset operation becomes null, but a set one without a name becomes a pair of quotation marks
// with nothing between them: a value of 9 has index 8 in a list of eight.
std::string VNNodeAgentServiceOperationToJson(const Optional<VNNodeAgentServiceOperation>& operation) {
  return EnumToJson(operation, VNNodeAgentServiceOperationToString(operation));
}

std::string ConfigurationOperationToJson(const Optional<ConfigurationOperation>& operation) {
  return EnumToJson(operation, ConfigurationOperationToString(operation));
}

std::string NotificationOperationToJson(const Optional<NotificationOperation>& operation) {
  return EnumToJson(operation, NotificationOperationToString(operation));
}

}  // namespace Quorvale::LUMO::Processing::MessageLibrary
