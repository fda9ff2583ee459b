/*
 * Defines the messages that carry an HTTP operation to one of three backends and bring back the
 * answer. Two templates hold the common shape, and the aliases at the end fix the message name,
 * the destination and the operation enum for each backend. A request is built from its fields and
 * serialized through Members by its JsonMessage base. A response is built from a received header
 * and body, and is parsed before its constructor returns.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "messagelibrary/JsonMessage.h"
#include "messagelibrary/names/FederationNames.h"

namespace Quorvale::LUMO::Processing::MessageLibrary {

// These serve as template arguments by reference, which requires objects with static storage
// duration. A request type therefore depends on which constant is named and not on its text: a
// second constant with the same text would make a different type.
inline constexpr std::string_view kNodeAgentService = "LUMO_VNNodeAgentService";
inline constexpr std::string_view kConfigurationService = "LUMO_Configuration";
inline constexpr std::string_view kNotificationService = "LUMO_Notification";

// The values must stay consecutive from Ping, because the list of names in the .cpp file is
// indexed by the distance from it. A new operation needs its name at the same position there.
enum class VNNodeAgentServiceOperation : std::int32_t {
  Ping = 1,
  AddFederation,
  DeleteFederation,
  GetFederationRuntimeStatus,
  StartFederation,
  StopFederation,
  UpgradeFederation,
  GetMemberList,
};

// Bound by position to the names in ConfigurationOperationToString, so both lists have to change
// together.
enum class ConfigurationOperation : std::int32_t {
  GetFederationList = 1,
  GetFederation,
  UpdateFederation,
  ExportClientSettings,
  GetDefaultClientSettings,
  GetRemoteAccessSettings,
  UpdateRemoteAccessSettings,
  GetHierarchySettings,
  UpdateHierarchySettings,
  GetHierarchy,
  UpdateHierarchy,
  GetASAMSettings,
  UpdateASAMSettings,
  GetWebAccessSettings,
  UpdateWebAccessSettings,
  ExportMemberConnection,
  GetExclusiveModeStatus,
  ActivateExclusiveMode,
  ApplyChanges,
  DiscardChanges,
};

enum class NotificationOperation : std::int32_t { GetNotifications = 1, DeleteNotifications };

/// The operation's name, or the empty text when it is unset or has none.
std::string VNNodeAgentServiceOperationToString(const Optional<VNNodeAgentServiceOperation>& operation);
std::string ConfigurationOperationToString(const Optional<ConfigurationOperation>& operation);
std::string NotificationOperationToString(const Optional<NotificationOperation>& operation);

// These give JSON text that is ready to be placed after a key: null for an unset operation, else
// the name in quotation marks and not the number.
std::string VNNodeAgentServiceOperationToJson(const Optional<VNNodeAgentServiceOperation>& operation);
std::string ConfigurationOperationToJson(const Optional<ConfigurationOperation>& operation);
std::string NotificationOperationToJson(const Optional<NotificationOperation>& operation);

// One overload for each enum under a common name, so that code handling fields of many types can
// choose the writer by the field's type alone.
inline std::string FieldToJson(const Optional<VNNodeAgentServiceOperation>& field) {
  return VNNodeAgentServiceOperationToJson(field);
}
inline std::string FieldToJson(const Optional<ConfigurationOperation>& field) {
  return ConfigurationOperationToJson(field);
}
inline std::string FieldToJson(const Optional<NotificationOperation>& field) {
  return NotificationOperationToJson(field);
}

/// One HTTP operation on its way to the backend that carries it out.
template <const std::string_view& Name, const std::string_view& Destination, class OperationType>
struct FederationRequest : JsonMessage<FederationRequest<Name, Destination, OperationType>, Bus::RequestMessage> {
  using Self = FederationRequest;
  using Operation = OperationType;
  static constexpr std::string_view kName = Name;
  // The texts are the JSON keys, so a C++ member can be renamed freely while a changed text alters
  // the message itself. This is a function and not a constant because a function body is compiled
  // as if the class were complete, and so can name members declared further down.
  static constexpr auto Members() {
    return std::tuple(Member("url", &Self::url), Member("httpMethod", &Self::httpMethod),
                      Member("webParameters", &Self::webParameters), Member("operationId", &Self::operationId),
                      Member("environmentId", &Self::environmentId), Member("json", &Self::json),
                      Member("user", &Self::user));
  }

  // The operation is the one field that a caller cannot leave unset, as it is taken by plain
  // value. The base is written Self::JsonMessage because it depends on the template parameters,
  // and its short name is not looked up there.
  FederationRequest(OptionalString url, OptionalString httpMethod, Optional<StringMap> webParameters,
                    Operation operationId, OptionalString environmentId, OptionalString json, OptionalString user)
      : Self::JsonMessage(Destination),
        url(std::move(url)),
        httpMethod(std::move(httpMethod)),
        webParameters(std::move(webParameters)),
        operationId(operationId),
        environmentId(std::move(environmentId)),
        json(std::move(json)),
        user(std::move(user)) {}

  OptionalString url;
  OptionalString httpMethod;
  Optional<StringMap> webParameters;
  // Optional although the constructor sets it, since the FieldToJson overloads above take an
  // Optional.
  Optional<Operation> operationId;
  /// The federation.
  OptionalString environmentId;
  /// The HTTP body, as one string and not as a nested object.
  OptionalString json;
  OptionalString user;
};

/// The status and body with which a backend wants the HTTP request answered.
template <const std::string_view& Name>
struct FederationResponse : JsonMessage<FederationResponse<Name>, Bus::ResponseMessage> {
  using Self = FederationResponse;
  static constexpr std::string_view kName = Name;
  static constexpr auto Members() {
    return std::tuple(Member("httpStatusCode", &Self::httpStatusCode), Member("json", &Self::json));
  }

  // Parse has to be called in the body. The members are initialized after the base, so anything
  // read earlier would be overwritten by their defaults. The prefix this-> is needed because the
  // base depends on a template parameter. A body that does not fit throws CorvaneException, and no
  // response object comes into being.
  FederationResponse(const Bus::MessageHeader& header, const Bus::MessageBody& body) : Self::JsonMessage(header) {
    this->Parse(body);
  }

  std::int32_t httpStatusCode = 0;
  OptionalString json;
};

namespace LUMO_VNNodeAgentServiceMessages {
using LUMO_VNNodeAgentServiceFederationWebServiceRequest =
    FederationRequest<MessageNames::LUMO_VNNodeAgentServiceFederationWebServiceRequest, kNodeAgentService,
                      VNNodeAgentServiceOperation>;
using LUMO_VNNodeAgentServiceFederationWebServiceResponse =
    FederationResponse<MessageNames::LUMO_VNNodeAgentServiceFederationWebServiceResponse>;
}  // namespace LUMO_VNNodeAgentServiceMessages

namespace LUMO_ConfigurationMessages {
using LUMO_ConfigurationFederationWebServiceRequest =
    FederationRequest<MessageNames::LUMO_ConfigurationFederationWebServiceRequest, kConfigurationService,
                      ConfigurationOperation>;
using LUMO_ConfigurationFederationWebServiceResponse =
    FederationResponse<MessageNames::LUMO_ConfigurationFederationWebServiceResponse>;
}  // namespace LUMO_ConfigurationMessages

namespace LUMO_NotificationMessages {
using LUMO_NotificationFederationWebServiceRequest =
    FederationRequest<MessageNames::LUMO_NotificationFederationWebServiceRequest, kNotificationService,
                      NotificationOperation>;
using LUMO_NotificationFederationWebServiceResponse =
    FederationResponse<MessageNames::LUMO_NotificationFederationWebServiceResponse>;
}  // namespace LUMO_NotificationMessages

}  // namespace Quorvale::LUMO::Processing::MessageLibrary
