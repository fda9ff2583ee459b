// MessageInterface::DownloadFile. The request's thread asks for the file and waits; a pump thread writes it.

#include "webservice/MessageInterface.h"
#include "webservice/PrivateBusClient.h"

namespace Quorvale::LUMO {
namespace {

using namespace Corvane::FileIngestion::FileIngestionMessages;

template <void (FileData::*Handle)(const Bus::GenericMessage&)>
class TransferCallback final : public Bus::Interfaces::IBroadcastCallback {
 public:
  TransferCallback(DownloadTable& downloads, std::string queueName)
      : downloads(downloads), queueName(std::move(queueName)) {}

  void OnBroadcast(std::shared_ptr<Bus::GenericMessage> message) override {
    if (const auto transfer = downloads.Find(queueName)) ((*transfer).*Handle)(*message);
  }

 private:
  DownloadTable& downloads;
  const std::string queueName;
};

using FileReceivePacketRoutedMessageCallback = TransferCallback<&FileData::OnPacket>;
using FileReceiveCompleteRoutedMessageCallback = TransferCallback<&FileData::OnComplete>;

FileReceiveRequest MakeRequest(const FileExchange& file) {
  FileReceiveRequest request(file.fileId, kPacketSize);
  request.GetHeader().routingKey = Bus::MessageHeader::BuildRoutingKey(
      Bus::MakeQueueName(kFileIngestionService, file.serviceGroup), FileReceiveRequest::kName);
  return request;
}

std::string NameOf(const FileMetadata& metadata, const std::string& fileId) {
  const auto name = metadata.properties.value.find(kNameProperty);
  return name != metadata.properties.value.end() ? name->second.value : fileId;
}

// A size of 0 is also what a service that gives none reads as.
std::optional<std::uint64_t> LengthOf(const FileMetadata& metadata) {
  const std::int64_t size = metadata.size64 > 0 ? metadata.size64 : metadata.size;
  return size > 0 ? std::optional(static_cast<std::uint64_t>(size)) : std::nullopt;
}

// The client has its file whatever becomes of this.
void DeleteStoredFile(PrivateBusClient& client, const std::string& fileId, const MessageInterface& log) {
  try {
    FileDeleteRoutedMessage message(StringList{fileId});
    client.PublishFarewell(message);
  } catch (const std::exception& error) {
    log.LogError("Failed to delete downloaded file | " + fileId + " | " + error.what());
  }
}

}  // namespace

HttpResult MessageInterface::DownloadFile(Attachment& attachment, const FileExchange& file) {
  if (!session.Get()) return NotInitialized();

  // The entry goes first and lets the pump thread go. Then the client joins that thread, on this one.
  PrivateBusClient client(PrivateBusClient::Purpose::Download);
  const std::string queue = client.GetService().GetQueueName();
  DownloadTable::Entry entry(downloads, queue);
  client.Receive(FileReceivePacketRoutedMessage::kName,
                 std::make_shared<FileReceivePacketRoutedMessageCallback>(downloads, queue));
  client.Receive(FileReceiveCompleteRoutedMessage::kName,
                 std::make_shared<FileReceiveCompleteRoutedMessageCallback>(downloads, queue));
  if (!attachment.SetContentType()) return {HttpStatus::kInternalError, ""};

  FileReceiveRequest request = MakeRequest(file);
  const auto reply = client.GetService().SendRequest(request);
  if (auto failure = FailureOf(reply)) return *failure;
  const FileReceiveResponse response(reply->header, reply->body);
  attachment.Describe(NameOf(response.metadata.value, file.fileId), LengthOf(response.metadata.value));

  const auto transfer = std::make_shared<FileData>(response.receiveId.value, attachment, client.GetService());
  entry.Open(transfer);
  if (std::string failure; !transfer->WaitForCompletion(failure)) {
    LogError("Download failed | " + file.fileId + " | " + failure);
    return {HttpStatus::kInternalError, ""};
  }
  if (file.deleteAfter) DeleteStoredFile(client, file.fileId, *this);
  return {HttpStatus::kOk, ""};
}

}  // namespace Quorvale::LUMO
