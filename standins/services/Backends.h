#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "services/FileIngestion.h"
#include "services/Notifications.h"
#include "services/Router.h"

namespace Quorvale::StandIns {

/// The three backends of the federation operations, over one table of federations in memory. They take any HTTP method.
class Backends {
 public:
  Backends(Router& router, FileIngestion& files, Notifications& notifications);

 private:
  struct Call {
    std::string operation;
    std::string federationId;
    std::string body;
    const JsonValue& parameters;
  };

  struct Answer {
    std::int32_t status;
    std::string json;
  };

  struct Federation {
    std::string id;
    std::string name;
    std::string status = "stopped";
    bool exclusive = false;
    /// JSON texts, by the operations' names without "Get" or "Update".
    std::map<std::string, std::string> settings;
    StoredFile hierarchy;
  };

  static Answer Error(std::int32_t status, const std::string& message);
  static std::string Describe(const Federation& federation);

  void OnRequest(const Bus::GenericMessage& request, std::string_view responseName);
  Answer Perform(const Call& call);
  Answer Add(const Call& call);
  Answer List() const;
  std::optional<Answer> Read(const Call& call, const Federation& federation);
  Answer Change(const Call& call, Federation& federation);
  Answer ReplaceHierarchy(const Call& call, Federation& federation);
  Answer Offer(StoredFile file);

  Router& router;
  FileIngestion& files;
  Notifications& notifications;
  std::map<std::string, Federation> federations;
  std::uint64_t added = 0;
};

}  // namespace Quorvale::StandIns
