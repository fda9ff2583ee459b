#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "services/Router.h"

namespace Quorvale::StandIns {

/// The notification service. It pushes each change to its subscribers and remembers the latest.
class Notifications {
 public:
  explicit Notifications(Router& router);

  void Publish(const std::string& federationId, const std::string& event);

  /// These two take the operations' query parameters. An empty federation id stands for all.
  std::string List(const std::string& federationId, const JsonValue& parameters) const;
  void Delete(const std::string& federationId, const JsonValue& parameters);

 private:
  struct Notification {
    bool Concerns(const std::string& wanted) const { return wanted.empty() || wanted == federationId; }

    std::string id;
    std::string federationId;
    std::string json;
  };

  Router& router;
  std::map<std::string, std::string> queueBySubscription;
  std::deque<Notification> latest;
  std::uint64_t count = 0;
};

}  // namespace Quorvale::StandIns
