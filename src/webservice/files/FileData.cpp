#include "webservice/files/FileData.h"

namespace Quorvale::LUMO {
namespace {

using namespace Corvane::FileIngestion::FileIngestionMessages;

constexpr std::chrono::hours kFirstPacketLimit(1);
constexpr std::chrono::seconds kNextMessageLimit(10);
constexpr std::chrono::milliseconds kCheckInterval(1000);

}  // namespace

template <class Step>
void FileData::Advance(Step step) {
  const std::lock_guard lock(mutex);
  if (ended) return;
  try {
    step();
  } catch (const std::exception& error) {
    End(std::string("A message could not be handled: ") + error.what());
  } catch (...) {
    End("A message could not be handled.");
  }
}

void FileData::OnPacket(const Bus::GenericMessage& message) {
  if (message.header.Get(PacketHeader::kReceiveId) != receiveId) return;
  Advance([&] {
    const Packet packet(message.header, message.body);
    service.SendResponse(message);
    AcceptPacket(packet);
    lastActivity = Clock::now();  // After the write: a slow client is not a silent service.
  });
}

void FileData::AcceptPacket(const Packet& packet) {
  const bool inSequence = packet.packetNumber == lastPacketNumber + 1;
  if (!inSequence || !attachment.HasRoomFor(packet.payload.length)) {
    Acknowledge(packet, /*stopSendingPackets=*/true);
    End(inSequence ? "The file is longer than announced." : "A packet came out of sequence.");
    return;
  }
  lastPacketNumber = packet.packetNumber;
  if (packet.isLastPacket) lastPacketSeen = true;
  if (packet.sendAcknowledgment) Acknowledge(packet, /*stopSendingPackets=*/false);
  attachment.Write(packet.payload.View());
}

void FileData::Acknowledge(const Packet& packet, bool stopSendingPackets) {
  FileReceivePacketAcknowledgmentRoutedMessage acknowledgment(packet, receiveId, stopSendingPackets);
  service.Publish(acknowledgment);
}

void FileData::OnComplete(const Bus::GenericMessage& message) {
  Advance([&] {
    if (FileReceiveCompleteRoutedMessage(message.header, message.body).receiveId.value != receiveId) return;
    if (message.header.HasError()) {
      End("The file service failed: " + message.GetError().ToString());
    } else if (!lastPacketSeen) {
      End("The transfer ended before its last packet.");
    } else {
      End(attachment.Finish() ? "" : "The file is shorter than announced.");
    }
  });
}

void FileData::End(std::string reason) {
  ended = true;
  failureReason = std::move(reason);
  signal.Release();
}

bool FileData::WaitForCompletion(std::string& failure) {
  while (true) {
    signal.TryAcquire(kCheckInterval);
    const std::lock_guard lock(mutex);
    if (!ended && Clock::now() - lastActivity > SilenceLimit()) End("The file service fell silent.");
    if (ended) {
      failure = failureReason;
      return failure.empty();
    }
  }
}

// The service may take long to prepare a file. But after a break in the link, its packets have more likely been lost.
FileData::Clock::duration FileData::SilenceLimit() const {
  const bool receivedAny = lastPacketNumber >= 0;
  if (receivedAny || service.GetSubscriber().WasInterrupted()) return kNextMessageLimit;
  return kFirstPacketLimit;
}

}  // namespace Quorvale::LUMO
