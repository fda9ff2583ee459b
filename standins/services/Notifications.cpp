/*
 * Pushes each published event to the subscribed queues and keeps the latest 1000 for later
 * queries. Two bus routes add and remove subscriptions, and Publish walks that map. List and
 * Delete work on the kept events and take their filters as text. The same JSON text is stored and
 * pushed, so both ways of getting a notification agree.
 */
#include "services/Notifications.h"

#include "messagelibrary/NotificationMessages.h"

namespace Quorvale::StandIns {
namespace {

constexpr std::size_t kMostKept = 1000;

}  // namespace

Notifications::Notifications(Router& router) : router(router) {
  using LUMO::Processing::MessageLibrary::kNotificationService;
  router.Route(kNotificationService, MessageNames::LUMO_NotificationSubscribeRequest, [this](const auto& request) {
    const std::string id = Bus::MakeMessageId();
    queueBySubscription[id] = request.GetReplyTo();
    this->router.Reply(request, MessageNames::LUMO_NotificationSubscribeResponse, ObjectOf({{"subscriptionId", id}}));
  });
  router.Route(kNotificationService, MessageNames::LUMO_NotificationUnsubscribeRoutedMessage,
               [this](const auto& message) { queueBySubscription.erase(TextOf(BodyOf(message), "subscriptionId")); });
}

void Notifications::Publish(const std::string& federationId, const std::string& event) {
  // Ids count up from 1 and are not reused after a deletion.
  const std::string id = std::to_string(++count);
  const std::string json = ObjectOf({{"id", id}, {"fed_uuid", federationId}, {"event", event}});
  latest.push_back({id, federationId, json});
  if (latest.size() > kMostKept) latest.pop_front();
  for (const auto& [subscription, queue] : queueBySubscription) {
    router.Send(MessageNames::LUMO_NotificationWebSocketCommunicatorRoutedMessage, queue, ObjectOf({{"json", json}}));
  }
}

// Offset and limit count matching notifications, oldest first: with three matches, offset 1 and
// limit 1 give the second. A parameter that is not a number means no offset or a limit of 1000,
// and a limit of 0 or less gives an empty list.
std::string Notifications::List(const std::string& federationId, const JsonValue& parameters) const {
  std::int32_t toSkip = StringToInt32(TextOf(parameters, "offset")).value_or(0);
  const std::int64_t limit = StringToInt32(TextOf(parameters, "limit")).value_or(kMostKept);
  JsonValue list;
  JsonValue::Array& items = list.GetOrAddArrayMember("notifications")->SetArray();
  for (const Notification& notification : latest) {
    if (!notification.Concerns(federationId)) continue;
    if (toSkip > 0) {
      --toSkip;
    } else if (std::ssize(items) < limit) {
      items.push_back(ParseJson(notification.json));
    }
  }
  return list.Serialize();
}

void Notifications::Delete(const std::string& federationId, const JsonValue& parameters) {
  const bool all = StringToBool(TextOf(parameters, "delete_all"));
  // The added commas make an id match as a whole: in ",12,3," a search for ",3," succeeds, while
  // ",2," is not found inside 12.
  const std::string ids = ',' + TextOf(parameters, "notification_ids") + ',';
  std::erase_if(latest, [&](const Notification& notification) {
    return notification.Concerns(federationId) && (all || ids.find(',' + notification.id + ',') != std::string::npos);
  });
}

}  // namespace Quorvale::StandIns
