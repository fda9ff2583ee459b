#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "webservice/files/FileData.h"

namespace Quorvale::LUMO {

/// The downloads in progress, by the queue that each receives on. The service chooses receive ids, and two downloads
/// may well get the same. Any thread may call any operation.
class DownloadTable {
 public:
  /// A download's place in the table, from before its request is sent until the request's thread is done with it.
  class Entry {
   public:
    Entry(DownloadTable& table, std::string queueName);
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry();

    /// The reply has come, and the transfer can take its messages.
    void Open(std::shared_ptr<FileData> transfer);

   private:
    DownloadTable& table;
    const std::string queueName;
  };

  /// The first packet follows hard on the reply, so this waits until the entry is opened. Null when there is none, or
  /// when it was removed instead.
  std::shared_ptr<FileData> Find(const std::string& queueName);

 private:
  std::mutex downloadsMutex;  // Guards downloads. A leaf lock.
  std::condition_variable changed;
  std::map<std::string, std::shared_ptr<FileData>> downloads;  // Null until it is opened.
};

}  // namespace Quorvale::LUMO
