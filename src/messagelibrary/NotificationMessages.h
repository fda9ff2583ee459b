/*
 * Describes the messages by which a client subscribes to a component's notifications, receives
 * them and ends the subscription. A message lists its JSON fields in Members, which pairs each
 * name with a pointer to the field. The two messages for sending take their field as an argument
 * and are addressed to the notification service, while the two received ones are built from a
 * header and a body. The identifier in the subscribe response has the same type and JSON name as
 * the one that the unsubscribe message carries.
 */
#pragma once

#include <cstdint>
#include <string>

#include "messagelibrary/FederationMessages.h"
#include "messagelibrary/names/BackendNames.h"

namespace Quorvale::LUMO::Processing::MessageLibrary::LUMO_NotificationMessages {

// The values run from 0 for General to 5 for Kestova. NotificationComponentToString passes its
// names in this order, so the two lists must change together.
enum class NotificationComponent : std::int32_t { General, Tessary, Vantor, Olmira, Federation, Kestova };

/// The component's name, or the empty text when it is unset or has none.
std::string NotificationComponentToString(const Optional<NotificationComponent>& component);
std::string NotificationComponentToJson(const Optional<NotificationComponent>& component);

// Overload for a component field, which gives the JSON of the component's name and not of its
// number.
inline std::string FieldToJson(const Optional<NotificationComponent>& field) {
  return NotificationComponentToJson(field);
}

/// Asks for a component's notifications to be pushed to the sender's queue.
struct LUMO_NotificationSubscribeRequest : JsonMessage<LUMO_NotificationSubscribeRequest, Bus::RequestMessage> {
  using Self = LUMO_NotificationSubscribeRequest;
  static constexpr auto kName = MessageNames::LUMO_NotificationSubscribeRequest;
  static constexpr auto Members() { return std::tuple(Member("component", &Self::component)); }

  explicit LUMO_NotificationSubscribeRequest(Optional<NotificationComponent> component)
      : JsonMessage(kNotificationService), component(component) {}

  Optional<NotificationComponent> component;
};

struct LUMO_NotificationSubscribeResponse : JsonMessage<LUMO_NotificationSubscribeResponse, Bus::ResponseMessage> {
  using Self = LUMO_NotificationSubscribeResponse;
  static constexpr auto kName = MessageNames::LUMO_NotificationSubscribeResponse;
  // The text is the key in the JSON and is independent of the C++ name, so renaming the field
  // alone leaves the message format as it is.
  static constexpr auto Members() { return std::tuple(Member("subscriptionId", &Self::subscriptionId)); }

  LUMO_NotificationSubscribeResponse(const Bus::MessageHeader& header, const Bus::MessageBody& body);

  OptionalString subscriptionId;
};

struct LUMO_NotificationUnsubscribeRoutedMessage
    : JsonMessage<LUMO_NotificationUnsubscribeRoutedMessage, Bus::RoutedMessage> {
  using Self = LUMO_NotificationUnsubscribeRoutedMessage;
  static constexpr auto kName = MessageNames::LUMO_NotificationUnsubscribeRoutedMessage;
  static constexpr auto Members() { return std::tuple(Member("subscriptionId", &Self::subscriptionId)); }

  // Takes the identifier by value and moves it into the field, so a caller that is done with its
  // copy can move it in.
  explicit LUMO_NotificationUnsubscribeRoutedMessage(OptionalString subscriptionId)
      : JsonMessage(kNotificationService), subscriptionId(std::move(subscriptionId)) {}

  OptionalString subscriptionId;
};

/// One notification, as the text for the browser.
struct LUMO_NotificationWebSocketCommunicatorRoutedMessage
    : JsonMessage<LUMO_NotificationWebSocketCommunicatorRoutedMessage, Bus::RoutedMessage> {
  using Self = LUMO_NotificationWebSocketCommunicatorRoutedMessage;
  static constexpr auto kName = MessageNames::LUMO_NotificationWebSocketCommunicatorRoutedMessage;
  static constexpr auto Members() { return std::tuple(Member("json", &Self::json)); }

  LUMO_NotificationWebSocketCommunicatorRoutedMessage(const Bus::MessageHeader& header, const Bus::MessageBody& body);

  OptionalString json;
};

}  // namespace Quorvale::LUMO::Processing::MessageLibrary::LUMO_NotificationMessages
