#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/json/JsonMembers.h"

namespace Quorvale::Corvane::FileIngestion::FileIngestionMessages {

/// What the file-ingestion service knows of a stored file.
struct FileMetadata {
  using Self = FileMetadata;
  static constexpr auto Members() {
    return std::tuple(Member("id", &Self::id), Member("size", &Self::size), Member("created", &Self::created),
                      Member("serviceGroup", &Self::serviceGroup), Member("workspace", &Self::workspace),
                      Member("properties", &Self::properties), Member("size64", &Self::size64),
                      Member("metaDataRevision", &Self::metaDataRevision));
  }

  static std::string ToJson(const Optional<FileMetadata>& metadata);
  /// A field reader like those of FieldReaders.h.
  static bool FromJson(Optional<FileMetadata>& metadata, const JsonValue& parent, std::string_view key);
  static void Reset(Optional<FileMetadata>& metadata) { metadata = {}; }

  OptionalString id;
  std::int32_t size = 0;
  DateTime created;
  OptionalString serviceGroup;
  OptionalString workspace;
  Optional<StringMap> properties;
  std::int64_t size64 = 0;
  std::int32_t metaDataRevision = 0;
};

/// Throws CorvaneException "Failed to parse: " and the key, with the general code and not that of other members.
void ReadFileMetadata(Optional<FileMetadata>& metadata, const JsonValue& parent, std::string_view key);

inline std::string FieldToJson(const Optional<FileMetadata>& field) { return FileMetadata::ToJson(field); }
inline bool ReadField(Optional<FileMetadata>& field, const JsonValue& parent, std::string_view key) {
  ReadFileMetadata(field, parent, key);
  return true;
}

}  // namespace Quorvale::Corvane::FileIngestion::FileIngestionMessages
