// MessageInterface::UploadFile. The file is announced, and then goes out in packets through one buffer.

#include <algorithm>
#include <fstream>

#include "messagelibrary/FileIngestionMessages.h"
#include "webservice/MessageInterface.h"

namespace Quorvale::LUMO {
namespace {

using namespace Corvane::FileIngestion::FileIngestionMessages;

constexpr int kDaysUntilExpiration = 7;

// Browsers may send a whole path, of either kind.
std::string FileNameOf(const std::string& clientName) {
  const std::size_t separator = clientName.find_last_of("\\/");
  if (separator == std::string::npos) return clientName;
  return separator + 1 == clientName.size() ? "." : clientName.substr(separator + 1);
}

std::string ExtensionOf(const std::string& fileName) {
  const std::size_t dot = fileName.rfind('.');
  return dot == std::string::npos ? "" : fileName.substr(dot + 1);
}

FileSendRequest MakeAnnouncement(const std::string& clientName) {
  const std::string name = FileNameOf(clientName);
  const DateTime expiration = UtcNowInWholeSeconds() + boost::gregorian::days(kDaysUntilExpiration);
  const StringMap properties{{kNameProperty, name},
                             {"Extension", ExtensionOf(name)},
                             {"ExpirationDate", DateTimeToZonelessString(expiration)}};
  FileSendRequest request(properties, /*notifyComplete=*/false, /*id=*/{});
  request.GetHeader().routingKey = Bus::MessageHeader::BuildRoutingKey(
      Bus::MakeQueueName(kFileIngestionService, kUploadInstance), FileSendRequest::kName);
  return request;
}

// Cuts a file into the payloads of its packets, of which even an empty file has one. Throws when it cannot be read.
class PayloadReader {
 public:
  explicit PayloadReader(const std::filesystem::path& path) : file(path, std::ios::binary) {
    std::error_code error;
    remaining = std::filesystem::file_size(path, error);
    if (!file || error) throw Bus::CorvaneException("The uploaded file could not be opened.", Bus::Failure::kGeneral);
    buffer = std::make_shared<std::string>(std::min<std::uint64_t>(remaining, kPacketSize), '\0');
  }

  // The payload is valid until the next call.
  Bus::MessageBody Next() {
    const std::size_t length = std::min<std::uint64_t>(remaining, buffer->size());
    if (!file.read(buffer->data(), static_cast<std::streamsize>(length))) {
      throw Bus::CorvaneException("The uploaded file could not be read in full.", Bus::Failure::kGeneral);
    }
    remaining -= length;
    return {buffer, std::string_view(buffer->data(), length)};
  }

  bool AtEnd() const { return remaining == 0; }

 private:
  std::ifstream file;
  std::uint64_t remaining = 0;
  std::shared_ptr<std::string> buffer;
};

// Only the last packet is answered, and that answer stands for the whole file.
std::shared_ptr<Bus::GenericMessage> SendPackets(Bus::MessageService& service, const FileSendResponse& response,
                                                 const std::filesystem::path& localPath) {
  PayloadReader reader(localPath);
  for (std::int32_t number = 0;; ++number) {
    const Bus::MessageBody payload = reader.Next();
    FilePacketRoutedMessage packet(response, response.id, number, reader.AtEnd(), payload);
    if (packet.isLastPacket) return service.SendRoutedMessage(packet);
    service.Publish(packet);
  }
}

}  // namespace

HttpResult MessageInterface::UploadFile(const std::filesystem::path& localPath, const std::string& clientName,
                                        std::string& fileId) {
  const auto bus = session.Get();
  if (!bus) return NotInitialized();

  FileSendRequest announcement = MakeAnnouncement(clientName);
  const auto reply = bus->service.SendRequest(announcement);
  if (!reply) {
    return MakeError(HttpStatus::kInternalError, ErrorId::kUnexpected, {"The file service did not respond."});
  }
  if (auto failure = FailureOf(reply)) return *failure;

  const FileSendResponse response(reply->header, reply->body);
  if (auto failure = FailureOf(SendPackets(bus->service, response, localPath))) return *failure;
  fileId = response.id.value;
  return {HttpStatus::kOk, ""};
}

}  // namespace Quorvale::LUMO
