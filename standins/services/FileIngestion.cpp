/*
 * Keeps files in memory and moves them over the bus in numbered packets. An upload starts with a
 * send request, grows packet by packet in OnPacket and becomes a stored file with its last one. A
 * download starts with a receive request, after which SendWindow sends a few packets at a time and
 * waits for an acknowledgement between windows. Put and Take give code in the same process direct
 * access to the stored files. Files, uploads and downloads sit in three maps keyed by id, and the
 * time of last use in an entry decides when DropAbandoned removes it.
 */
#include "services/FileIngestion.h"

#include <algorithm>
#include <stdexcept>

#include "messagelibrary/FileIngestionMessages.h"

namespace Quorvale::StandIns {
namespace {

using namespace Corvane::FileIngestion::FileIngestionMessages;

constexpr int kPacketsPerAcknowledgment = 4;
constexpr std::chrono::hours kAbandonedAfter(1);

// Finding an entry also refreshes its time of last use, so a transfer that still moves does not
// age. An unknown id throws, which the router's dispatcher turns into an error response. The
// reference stays valid until that entry is erased, since other changes to a std::map do not move
// it.
template <class Map>
auto& Require(Map& map, const std::string& id) {
  const auto found = map.find(id);
  if (found == map.end()) throw std::runtime_error("There is no file or transfer '" + id + "'.");
  found->second.touched = std::chrono::steady_clock::now();
  return found->second;
}

FileMetadata MetadataOf(const std::string& id, const StoredFile& file) {
  FileMetadata metadata;
  metadata.id = id;
  metadata.size64 = std::ssize(*file.bytes);
  // Above 2147483647 bytes the 32-bit field holds 0, and size64 alone has the true size.
  metadata.size = std::in_range<std::int32_t>(metadata.size64) ? static_cast<std::int32_t>(metadata.size64) : 0;
  metadata.properties = StringMap{{kNameProperty, file.name}};
  return metadata;
}

}  // namespace

FileIngestion::FileIngestion(Router& router) : router(router) {
  const auto route = [this](std::string_view destination, std::string_view name, auto handler) {
    // The bound handlers hold a plain `this`, so this object must live as long as the router can
    // still dispatch to it.
    this->router.Route(destination, name, std::bind_front(handler, this));
  };
  route(Bus::MakeQueueName(kFileIngestionService, kUploadInstance), FileSendRequest::kName,
        &FileIngestion::OnSendRequest);
  route(kFileIngestionService, FilePacketRoutedMessage::kName, &FileIngestion::OnPacket);
  route(kFileIngestionService, FileReceiveRequest::kName, &FileIngestion::OnReceiveRequest);
  route(kFileIngestionService, FileReceivePacketAcknowledgmentRoutedMessage::kName, &FileIngestion::OnAcknowledgment);
  route(kFileIngestionService, FileDeleteRoutedMessage::kName, &FileIngestion::OnDelete);
}

std::string FileIngestion::Put(StoredFile file) {
  DropAbandoned();
  std::string id = Bus::MakeMessageId();
  files[id].file = std::move(file);
  return id;
}

// Unlinks the entry, so a second Take of the same id finds nothing. A download under way has its
// own share of the bytes and is not disturbed.
std::optional<StoredFile> FileIngestion::Take(const std::string& id) {
  const auto entry = files.extract(id);
  return entry ? std::optional(entry.mapped().file) : std::nullopt;
}

void FileIngestion::OnSendRequest(const Bus::GenericMessage& request) {
  DropAbandoned();
  Optional<StringMap> properties;
  ParseOptionalStringMap(properties, BodyOf(request), "properties");
  const std::string id = Bus::MakeMessageId();
  uploads[id].name = properties.value[kNameProperty].value;
  router.Reply(request, FileSendResponse::kName, ObjectOf({{"id", id}}));
}

void FileIngestion::OnPacket(const Bus::GenericMessage& message) {
  const std::string& id = message.header.Get(PacketHeader::kId);
  Upload& upload = Require(uploads, id);
  // Packets must come in order from 0. After packets 0 and 1 the counter is 2, so a 3, a repeated
  // 1 or a number that cannot be read discards the whole upload.
  if (StringToInt32(message.header.Get(PacketHeader::kPacketNumber)) != upload.nextPacket++) {
    uploads.erase(id);
    throw std::runtime_error("A packet of the upload is missing.");
  }
  upload.bytes += message.body.View();
  if (!StringToBool(message.header.Get(PacketHeader::kIsLastPacket))) return;

  // The file takes over the upload's id, so the id from the send response goes on to name the
  // stored file.
  files[id].file = {upload.name, std::make_shared<const std::string>(std::move(upload.bytes))};
  uploads.erase(id);
  // Earlier packets return above without an answer; the sender gets its confirmation once the file
  // is stored.
  router.Confirm(message);
}

void FileIngestion::OnReceiveRequest(const Bus::GenericMessage& request) {
  const JsonValue body = BodyOf(request);
  const std::string id = TextOf(body, "id");
  const StoredFile& file = Require(files, id).file;
  std::int32_t packetSize = 0;
  // The size must be at least 1, or the offset in SendPacket would stay at 0 and the download
  // would not end.
  if (!JsonGetInt32(packetSize, body, "maxPacketSize") || packetSize <= 0) packetSize = kPacketSize;

  const std::string receiveId = Bus::MakeMessageId();
  downloads[receiveId] = {id, file.bytes, request.GetReplyTo(), static_cast<std::size_t>(packetSize)};
  // The reply goes out before the first window because it tells the receiver the receiveId that
  // the packets carry.
  router.Reply(request, FileReceiveResponse::kName,
               R"({"receiveId":")" + receiveId + R"(","metadata":)" + FileMetadata::ToJson(MetadataOf(id, file)) + '}');
  SendWindow(receiveId);
}

void FileIngestion::OnAcknowledgment(const Bus::GenericMessage& message) {
  const JsonValue body = BodyOf(message);
  const std::string receiveId = TextOf(body, "receiveId");
  if (bool stop = false; JsonGetBool(stop, body, "stopSendingPackets") && stop) downloads.erase(receiveId);
  // A late acknowledgement for a finished or stopped download is ignored here, where Require would
  // throw.
  if (downloads.contains(receiveId)) SendWindow(receiveId);
}

void FileIngestion::OnDelete(const Bus::GenericMessage& message) {
  Optional<StringList> ids;
  ParseOptionalStringArray(ids, BodyOf(message), "ids");
  for (const OptionalString& id : ids.value) files.erase(id.value);
}

// A file of 10 packets goes out in windows of 4, 4 and 2. The tenth makes SendPacket return false,
// and the completion then reports packetNumber 9, as the counter has already moved on to 10.
void FileIngestion::SendWindow(const std::string& receiveId) {
  Download& download = Require(downloads, receiveId);
  for (int count = 1; count <= kPacketsPerAcknowledgment; ++count) {
    if (SendPacket(receiveId, download, count == kPacketsPerAcknowledgment)) continue;
    JsonValue completion = ParseJson(ObjectOf({{"receiveId", receiveId}, {"id", download.fileId}}));
    completion.SetNumberMember("packetNumber", download.nextPacket - 1);
    router.Send(FileReceiveCompleteRoutedMessage::kName, download.queue, completion.Serialize());
    // `download` refers into the map, so the entry is erased after its last use.
    downloads.erase(receiveId);
    return;
  }
}

// False when it was the last packet.
bool FileIngestion::SendPacket(const std::string& receiveId, Download& download, bool endsWindow) {
  // With 10 bytes and a packet size of 4, packet 2 starts at 8 and holds 2 bytes, and 8 + 2 = 10
  // marks it as the last. An empty file gives one empty packet that is also the last.
  const std::size_t offset = static_cast<std::size_t>(download.nextPacket) * download.packetSize;
  const std::string_view payload = std::string_view(*download.bytes).substr(offset, download.packetSize);
  const bool isLast = offset + payload.size() == download.bytes->size();

  RawMessage packet(FileReceivePacketRoutedMessage::kName, download.queue, {download.bytes, payload},
                    Bus::kBinaryContentType);
  packet.SetOptionalHeader(PacketHeader::kReceiveId, receiveId);
  packet.SetOptionalHeader(PacketHeader::kId, download.fileId);
  packet.SetHeaderInt(PacketHeader::kPacketNumber, download.nextPacket++);
  packet.SetHeaderBool(PacketHeader::kIsLastPacket, isLast);
  // The last packet asks for no acknowledgement, since its download is erased right after it.
  packet.SetHeaderBool(PacketHeader::kSendAcknowledgment, endsWindow && !isLast);
  router.Send(std::move(packet));
  return !isLast;
}

// Runs when a file is put or an upload is requested, not on a timer, so an idle entry can outlast
// its hour until then.
void FileIngestion::DropAbandoned() {
  const auto isAbandoned = [now = Clock::now()](const auto& entry) {
    return now - entry.second.touched > kAbandonedAfter;
  };
  std::erase_if(files, isAbandoned);
  std::erase_if(uploads, isAbandoned);
  std::erase_if(downloads, isAbandoned);
}

}  // namespace Quorvale::StandIns
