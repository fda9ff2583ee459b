#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include "webservice/host/HostRequest.h"

namespace Quorvale::StandIns {

/// Owns the stored file of an upload, and removes it in the destructor.
class UploadedFile final : public LUMO::HostUploadedFile {
 public:
  UploadedFile(const std::filesystem::path& path, std::string clientName)
      : localPath(path.string()), clientName(std::move(clientName)) {}
  UploadedFile(const UploadedFile&) = delete;
  UploadedFile& operator=(const UploadedFile&) = delete;

  ~UploadedFile() {
    std::error_code ignored;
    std::filesystem::remove(localPath, ignored);
  }

  const char* GetLocalPath() override { return localPath.c_str(); }
  const char* GetFileName() override { return clientName.c_str(); }

 private:
  const std::string localPath;
  const std::string clientName;
};

}  // namespace Quorvale::StandIns
