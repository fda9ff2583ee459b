/*
 * Turns a notification component into its name or its JSON form and fills the two received
 * messages from their bodies. The JSON form is built on the name, so both conversions share one
 * list of names.
 */
#include "messagelibrary/NotificationMessages.h"

#include "messagelibrary/EnumNames.h"

namespace Quorvale::LUMO::Processing::MessageLibrary::LUMO_NotificationMessages {

std::string NotificationComponentToString(const Optional<NotificationComponent>& component) {
  // The names stand in the order of the enumerators, from General to Kestova, and a new enumerator
  // needs its name at the same place.
  return EnumToString(component, NotificationComponent::General,
                      {"General", "Tessary", "Vantor", "Olmira", "Federation", "Kestova"});
}

std::string NotificationComponentToJson(const Optional<NotificationComponent>& component) {
  return EnumToJson(component, NotificationComponentToString(component));
}

LUMO_NotificationSubscribeResponse::LUMO_NotificationSubscribeResponse(const Bus::MessageHeader& header,
                                                                       const Bus::MessageBody& body)
    : JsonMessage(header) {
  // Parsing waits for the constructor's body because the fields must exist before they can be
  // filled.
  Parse(body);
}

LUMO_NotificationWebSocketCommunicatorRoutedMessage::LUMO_NotificationWebSocketCommunicatorRoutedMessage(
    const Bus::MessageHeader& header, const Bus::MessageBody& body)
    : JsonMessage(header) {
  Parse(body);
}

}  // namespace Quorvale::LUMO::Processing::MessageLibrary::LUMO_NotificationMessages
