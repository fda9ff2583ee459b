#pragma once

#include <optional>
#include <string>

namespace Quorvale::LUMO {

/// A backend's answer that names a stored file in place of a body.
struct FileExchange {
  /// Nothing unless the text is an object with the "kind" "FileExchange" and a string "fileid".
  static std::optional<FileExchange> FromJson(const std::string& text);

  std::string fileId;
  /// Which instance of the file-ingestion service holds the file. Empty for the general one.
  std::string serviceGroup;
  bool deleteAfter = true;
};

}  // namespace Quorvale::LUMO
