#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "services/Router.h"

namespace Quorvale::StandIns {

struct StoredFile {
  std::string name;
  std::shared_ptr<const std::string> bytes;
};

/// The file-ingestion service, in memory. A download asks for an acknowledgement every few packets and goes on when it
/// comes. Whatever is left lying for an hour is dropped.
class FileIngestion {
 public:
  explicit FileIngestion(Router& router);

  /// For the backends. Put returns the new file's id, and Take removes the file.
  std::string Put(StoredFile file);
  std::optional<StoredFile> Take(const std::string& id);

 private:
  using Clock = std::chrono::steady_clock;

  struct Kept {
    StoredFile file;
    Clock::time_point touched = Clock::now();
  };
  struct Upload {
    std::string name;
    std::string bytes;
    std::int32_t nextPacket = 0;
    Clock::time_point touched = Clock::now();
  };
  struct Download {
    std::string fileId;
    std::shared_ptr<const std::string> bytes;
    std::string queue;
    std::size_t packetSize = 0;
    std::int32_t nextPacket = 0;
    Clock::time_point touched = Clock::now();
  };

  void OnSendRequest(const Bus::GenericMessage& request);
  void OnPacket(const Bus::GenericMessage& message);
  void OnReceiveRequest(const Bus::GenericMessage& request);
  void OnAcknowledgment(const Bus::GenericMessage& message);
  void OnDelete(const Bus::GenericMessage& message);
  void SendWindow(const std::string& receiveId);
  bool SendPacket(const std::string& receiveId, Download& download, bool endsWindow);
  void DropAbandoned();

  Router& router;
  std::map<std::string, Kept> files;
  std::map<std::string, Upload> uploads;
  std::map<std::string, Download> downloads;
};

}  // namespace Quorvale::StandIns
