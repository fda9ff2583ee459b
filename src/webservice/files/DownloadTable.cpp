#include "webservice/files/DownloadTable.h"

namespace Quorvale::LUMO {

DownloadTable::Entry::Entry(DownloadTable& table, std::string queueName)
    : table(table), queueName(std::move(queueName)) {
  const std::lock_guard lock(table.downloadsMutex);
  if (!table.downloads.emplace(this->queueName, nullptr).second) {
    throw Bus::CorvaneException("Another download is using the queue " + this->queueName, Bus::Failure::kGeneral);
  }
}

DownloadTable::Entry::~Entry() {
  const std::lock_guard lock(table.downloadsMutex);
  table.downloads.erase(queueName);
  table.changed.notify_all();
}

void DownloadTable::Entry::Open(std::shared_ptr<FileData> transfer) {
  const std::lock_guard lock(table.downloadsMutex);
  table.downloads[queueName] = std::move(transfer);
  table.changed.notify_all();
}

std::shared_ptr<FileData> DownloadTable::Find(const std::string& queueName) {
  std::unique_lock lock(downloadsMutex);
  while (true) {
    const auto found = downloads.find(queueName);
    if (found == downloads.end()) return nullptr;
    if (found->second) return found->second;
    changed.wait(lock);
  }
}

}  // namespace Quorvale::LUMO
