/*
 * Converts file metadata to and from JSON, where unset metadata is written as null.
 */
#include "messagelibrary/FileMetadata.h"

#include "foundation/errors/CorvaneException.h"

namespace Quorvale::Corvane::FileIngestion::FileIngestionMessages {

std::string FileMetadata::ToJson(const Optional<FileMetadata>& metadata) {
  return metadata.hasValue ? MembersToJson(metadata.value) : "null";
}

bool FileMetadata::FromJson(Optional<FileMetadata>& metadata, const JsonValue& parent, std::string_view key) {
  return ReadNullable(metadata, parent, key, ReadRecord<FileMetadata>);
}

void ReadFileMetadata(Optional<FileMetadata>& metadata, const JsonValue& parent, std::string_view key) {
  // Because this throws, ReadField in the header never returns false, and the failure keeps the
  // general code.
  if (!FileMetadata::FromJson(metadata, parent, key)) throw Bus::ParseFailure(key, Bus::Failure::kGeneral);
}

}  // namespace Quorvale::Corvane::FileIngestion::FileIngestionMessages
