#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>

namespace Quorvale::StandIns {

/// A temporary folder that only its owner can enter, removed with its contents by the destructor.
/// Any thread may call any operation.
class UploadFolder {
 public:
  /// Throws std::filesystem::filesystem_error when the system's temporary folder is missing or cannot be written.
  UploadFolder();
  ~UploadFolder() { Remove(); }

  /// A path in the folder that has not been handed out before.
  std::filesystem::path NewPath();
  void Remove() const;

 private:
  const std::filesystem::path path;
  std::atomic<std::uint64_t> pathCount = 0;
};

}  // namespace Quorvale::StandIns
