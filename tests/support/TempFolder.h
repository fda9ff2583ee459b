/*
 * Gives tests a scratch folder with a random name under the system's temporary directory, and
 * removes it with its contents on destruction.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace Quorvale::Testing {

/// Writes the file, and the folders above it.
inline std::filesystem::path WriteFile(const std::filesystem::path& path, std::string_view contents) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << contents;
  return path;
}

class TempFolder {
 public:
  TempFolder() { std::filesystem::create_directories(path); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    // Errors go into a code that nobody reads, because an exception that left the destructor would
    // end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }

  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("lumo-test-" + std::to_string(std::random_device()()));
};

}  // namespace Quorvale::Testing
