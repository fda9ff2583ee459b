#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "messagebus/messaging/MessageService.h"
#include "messagelibrary/FileIngestionMessages.h"
#include "webservice/files/Attachment.h"

namespace Quorvale::LUMO {

/// One transfer of a file. The pump thread of the download's own service feeds it, while the request's thread waits for
/// the outcome. Once there is one, neither the attachment nor the service is touched again.
class FileData {
 public:
  FileData(std::string receiveId, Attachment& attachment, Bus::MessageService& service)
      : receiveId(std::move(receiveId)), attachment(attachment), service(service) {}

  /// These two pass over messages of other transfers. Whatever goes wrong in them fails this one.
  void OnPacket(const Bus::GenericMessage& message);
  void OnComplete(const Bus::GenericMessage& message);

  /// True when the whole file is in the attachment. Otherwise `failure` says why not.
  bool WaitForCompletion(std::string& failure);

 private:
  using Clock = std::chrono::steady_clock;
  using Packet = Corvane::FileIngestion::FileIngestionMessages::FileReceivePacketRoutedMessage;

  template <class Step>
  void Advance(Step step);
  void AcceptPacket(const Packet& packet);
  void Acknowledge(const Packet& packet, bool stopSendingPackets);
  void End(std::string reason);
  Clock::duration SilenceLimit() const;

  const std::string receiveId;
  Bus::CountingSemaphore signal;  // Released when there is an outcome.

  // Guards all that follows. It is held while the client is written to, which holds up this download alone.
  std::mutex mutex;
  Attachment& attachment;
  Bus::MessageService& service;
  Clock::time_point lastActivity = Clock::now();
  std::int64_t lastPacketNumber = -1;
  bool lastPacketSeen = false;
  bool ended = false;
  std::string failureReason;  // Empty when the transfer ended well.
};

}  // namespace Quorvale::LUMO
