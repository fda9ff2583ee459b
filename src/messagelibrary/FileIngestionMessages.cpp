/*
 * Builds the received file-transfer messages and moves packet fields in and out of message
 * headers. Messages with a JSON body hand the header to their base and then parse the body.
 * Packets leave the body as raw payload and keep their fields in headers, which the constructor
 * reads and GetHeader writes.
 */
#include "messagelibrary/FileIngestionMessages.h"

namespace Quorvale::Corvane::FileIngestion::FileIngestionMessages {

FileSendResponse::FileSendResponse(const Bus::MessageHeader& header, const Bus::MessageBody& body)
    : JsonMessage(header) {
  // Called in the body, when the members already have their defaults, so that these cannot
  // overwrite what was read.
  Parse(body);
}

FileReceiveResponse::FileReceiveResponse(const Bus::MessageHeader& header, const Bus::MessageBody& body)
    : JsonMessage(header) {
  Parse(body);
}

FileReceiveCompleteRoutedMessage::FileReceiveCompleteRoutedMessage(const Bus::MessageHeader& header,
                                                                   const Bus::MessageBody& body)
    : JsonMessage(header) {
  Parse(body);
}

// The packet goes to the reply address of the message it answers, not to the service's general
// name. Its fields are not in the header yet at this point: GetHeader puts them there.
FilePacketRoutedMessage::FilePacketRoutedMessage(const Bus::Interfaces::IRoutingSource& answered, OptionalString id,
                                                 std::int32_t packetNumber, bool isLastPacket, Bus::MessageBody payload)
    : RoutedMessage(kName, Bus::kBinaryContentType, answered.GetReplyTo()),
      id(std::move(id)),
      packetNumber(packetNumber),
      isLastPacket(isLastPacket),
      payload(std::move(payload)) {}

// Writes the fields anew on each call, so a change to them counts if it is made before the header
// is fetched.
Bus::MessageHeader& FilePacketRoutedMessage::GetHeader() {
  SetOptionalHeader(PacketHeader::kId, id);
  SetHeaderInt(PacketHeader::kPacketNumber, packetNumber);
  SetHeaderBool(PacketHeader::kIsLastPacket, isLastPacket);
  return header;
}

// The base comes first because the getters below read the header it was given. The body is moved
// into the payload without being parsed.
FileReceivePacketRoutedMessage::FileReceivePacketRoutedMessage(const Bus::MessageHeader& header, Bus::MessageBody body)
    : RoutedMessage(header),
      receiveId(GetOptionalHeader(PacketHeader::kReceiveId)),
      id(GetOptionalHeader(PacketHeader::kId)),
      packetNumber(GetHeaderInt(PacketHeader::kPacketNumber)),
      isLastPacket(GetHeaderBool(PacketHeader::kIsLastPacket)),
      sendAcknowledgment(GetHeaderBool(PacketHeader::kSendAcknowledgment)),
      payload(std::move(body)) {}

// Mirrors the constructor: a header that is read there must be written here under the same key.
Bus::MessageHeader& FileReceivePacketRoutedMessage::GetHeader() {
  SetOptionalHeader(PacketHeader::kReceiveId, receiveId);
  SetOptionalHeader(PacketHeader::kId, id);
  SetHeaderInt(PacketHeader::kPacketNumber, packetNumber);
  SetHeaderBool(PacketHeader::kIsLastPacket, isLastPacket);
  SetHeaderBool(PacketHeader::kSendAcknowledgment, sendAcknowledgment);
  return header;
}

}  // namespace Quorvale::Corvane::FileIngestion::FileIngestionMessages
