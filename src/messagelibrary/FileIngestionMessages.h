/*
 * Declares the messages for uploading, downloading and deleting files. Those with a JSON body
 * derive from JsonMessage and list their members, while the two packet types derive from
 * RoutedMessage directly, so that file content travels as it is and not inside JSON. Messages that
 * open an exchange are addressed to the service by name, and later ones go to the reply address of
 * the message they follow. Types that are only received have a constructor from a header and a
 * body.
 */
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "messagelibrary/FileMetadata.h"
#include "messagelibrary/JsonMessage.h"
#include "messagelibrary/names/FileIngestionNames.h"

/// An upload is a FileSendRequest, its response, and packets to whoever answered. A download is a FileReceiveRequest,
/// its response, packets that may ask for an acknowledgement, and a completion message.
namespace Quorvale::Corvane::FileIngestion::FileIngestionMessages {

// The destination of both requests and of the delete message. Upload packets and acknowledgements
// do not use it, as they go to a reply address.
inline constexpr std::string_view kFileIngestionService = "FileIngestion";
/// The instance of the service that takes the plug-in's uploads.
inline constexpr std::string_view kUploadInstance = "ResourceManagerFileIngestion";
// 1 << 20 is 1,048,576, which fits the 32-bit maxPacketSize of a FileReceiveRequest.
inline constexpr std::int32_t kPacketSize = 1 << 20;
/// The property that holds a file's name.
inline constexpr const char* kNameProperty = "Name";

/// The headers in which a packet's fields travel.
namespace PacketHeader {
// Reading and writing a packet both go through these constants, so the two sides cannot drift
// apart in spelling.
inline constexpr std::string_view kReceiveId = "ReceiveId";
inline constexpr std::string_view kId = "Id";
inline constexpr std::string_view kPacketNumber = "PacketNumber";
inline constexpr std::string_view kIsLastPacket = "IsLastPacket";
inline constexpr std::string_view kSendAcknowledgment = "SendAcknowledgment";
}  // namespace PacketHeader

// Opens an upload. The FileSendResponse to it is the routing source from which the packets can
// take their destination.
struct FileSendRequest : JsonMessage<FileSendRequest, Bus::RequestMessage> {
  using Self = FileSendRequest;
  static constexpr auto kName = MessageNames::FileSendRequest;
  static constexpr auto Members() {
    return std::tuple(Member("properties", &Self::properties), Member("notifyComplete", &Self::notifyComplete),
                      Member("id", &Self::id));
  }

  FileSendRequest(Optional<StringMap> properties, bool notifyComplete, OptionalString id)
      : JsonMessage(kFileIngestionService),
        properties(std::move(properties)),
        notifyComplete(notifyComplete),
        id(std::move(id)) {}

  Optional<StringMap> properties;
  bool notifyComplete;
  OptionalString id;
};

// Only received, hence no constructor from fields. A body that does not fit makes the constructor
// throw.
struct FileSendResponse : JsonMessage<FileSendResponse, Bus::ResponseMessage> {
  static constexpr auto kName = MessageNames::FileSendResponse;
  static constexpr auto Members() { return std::tuple(Member("id", &FileSendResponse::id)); }

  FileSendResponse(const Bus::MessageHeader& header, const Bus::MessageBody& body);

  OptionalString id;
};

/// A piece of an upload. Its body is the payload itself, shared and never copied.
struct FilePacketRoutedMessage : Bus::RoutedMessage {
  // Passed to the base by the constructor itself, since there is no JsonMessage in between to do
  // it.
  static constexpr auto kName = MessageNames::FilePacketRoutedMessage;

  // The answered message is needed only during the call, for its reply address. No reference to it
  // is kept.
  FilePacketRoutedMessage(const Bus::Interfaces::IRoutingSource& answered, OptionalString id, std::int32_t packetNumber,
                          bool isLastPacket, Bus::MessageBody payload);
  // The payload alone. The id, the number and the last-packet mark are missing from it, so a
  // receiver learns them only from GetHeader.
  Bus::MessageBody Serialize() const override { return payload; }
  Bus::MessageHeader& GetHeader() override;

  OptionalString id;
  std::int32_t packetNumber;
  bool isLastPacket;
  Bus::MessageBody payload;
};

// Opens a download. The answer to it is a FileReceiveResponse, whose receiveId ties the later
// messages together.
struct FileReceiveRequest : JsonMessage<FileReceiveRequest, Bus::RequestMessage> {
  using Self = FileReceiveRequest;
  static constexpr auto kName = MessageNames::FileReceiveRequest;
  static constexpr auto Members() {
    return std::tuple(Member("id", &Self::id), Member("maxPacketSize", &Self::maxPacketSize));
  }

  FileReceiveRequest(OptionalString id, std::int32_t maxPacketSize)
      : JsonMessage(kFileIngestionService), id(std::move(id)), maxPacketSize(maxPacketSize) {}

  OptionalString id;
  std::int32_t maxPacketSize;
};

struct FileReceiveResponse : JsonMessage<FileReceiveResponse, Bus::ResponseMessage> {
  using Self = FileReceiveResponse;
  static constexpr auto kName = MessageNames::FileReceiveResponse;
  static constexpr auto Members() {
    return std::tuple(Member("receiveId", &Self::receiveId), Member("metadata", &Self::metadata));
  }

  // Throws CorvaneException when the body is not JSON or a member does not fit. Metadata that does
  // not fit is reported by ReadFileMetadata and not by Parse.
  FileReceiveResponse(const Bus::MessageHeader& header, const Bus::MessageBody& body);

  /// Names this transfer in all its later messages.
  OptionalString receiveId;
  // Read and written by the ReadField and FieldToJson overloads in FileMetadata.h.
  Optional<FileMetadata> metadata;
};

/// A piece of a download. Its payload is the received body itself.
struct FileReceivePacketRoutedMessage : Bus::RoutedMessage {
  // Not handed to the base, because a received packet already brings its header along.
  static constexpr auto kName = MessageNames::FileReceivePacketRoutedMessage;

  /// Throws boost::bad_lexical_cast for a packet number that is none.
  FileReceivePacketRoutedMessage(const Bus::MessageHeader& header, Bus::MessageBody body);
  Bus::MessageBody Serialize() const override { return payload; }
  // Writes all five fields back into the header, so the packet can be passed on with its present
  // values.
  Bus::MessageHeader& GetHeader() override;

  OptionalString receiveId;
  OptionalString id;
  std::int32_t packetNumber;
  bool isLastPacket;
  bool sendAcknowledgment;
  Bus::MessageBody payload;
};

// Answers a download packet. Unlike the packet, it carries its fields in a JSON body and not in
// headers.
struct FileReceivePacketAcknowledgmentRoutedMessage
    : JsonMessage<FileReceivePacketAcknowledgmentRoutedMessage, Bus::RoutedMessage> {
  using Self = FileReceivePacketAcknowledgmentRoutedMessage;
  static constexpr auto kName = MessageNames::FileReceivePacketAcknowledgmentRoutedMessage;
  static constexpr auto Members() {
    return std::tuple(Member("receiveId", &Self::receiveId), Member("stopSendingPackets", &Self::stopSendingPackets));
  }

  // The packet supplies only the address. The receiveId is not taken from it, so the caller has to
  // pass the one that belongs to the same transfer.
  FileReceivePacketAcknowledgmentRoutedMessage(const Bus::Interfaces::IRoutingSource& packet, OptionalString receiveId,
                                               bool stopSendingPackets)
      : JsonMessage(packet.GetReplyTo()), receiveId(std::move(receiveId)), stopSendingPackets(stopSendingPackets) {}

  OptionalString receiveId;
  // True asks the sender to end the transfer early, and false merely acknowledges the packet.
  bool stopSendingPackets;
};

// Only received. Its fields come from the JSON body, whereas a download packet has the same three
// in its headers.
struct FileReceiveCompleteRoutedMessage : JsonMessage<FileReceiveCompleteRoutedMessage, Bus::RoutedMessage> {
  using Self = FileReceiveCompleteRoutedMessage;
  static constexpr auto kName = MessageNames::FileReceiveCompleteRoutedMessage;
  static constexpr auto Members() {
    return std::tuple(Member("receiveId", &Self::receiveId), Member("id", &Self::id),
                      Member("packetNumber", &Self::packetNumber));
  }

  FileReceiveCompleteRoutedMessage(const Bus::MessageHeader& header, const Bus::MessageBody& body);

  OptionalString receiveId;
  OptionalString id;
  std::int32_t packetNumber = 0;
};

// A routed message and not a request, and no response type is paired with it here. One message can
// name several files.
struct FileDeleteRoutedMessage : JsonMessage<FileDeleteRoutedMessage, Bus::RoutedMessage> {
  static constexpr auto kName = MessageNames::FileDeleteRoutedMessage;
  static constexpr auto Members() { return std::tuple(Member("ids", &FileDeleteRoutedMessage::ids)); }

  // Explicit, so that a list of ids does not turn into a delete message by implicit conversion.
  explicit FileDeleteRoutedMessage(Optional<StringList> ids)
      : JsonMessage(kFileIngestionService), ids(std::move(ids)) {}

  Optional<StringList> ids;
};

}  // namespace Quorvale::Corvane::FileIngestion::FileIngestionMessages
