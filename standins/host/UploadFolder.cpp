#include "host/UploadFolder.h"

#include <random>
#include <string>

namespace Quorvale::StandIns {
namespace {

namespace fs = std::filesystem;

fs::path CreatePrivateFolder() {
  std::random_device random;
  fs::path path;
  do {
    path = fs::absolute(fs::temp_directory_path()) / ("lumo-host-" + std::to_string(random()));
  } while (!fs::create_directory(path));
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

}  // namespace

UploadFolder::UploadFolder() : path(CreatePrivateFolder()) {}

fs::path UploadFolder::NewPath() { return path / ("upload-" + std::to_string(++pathCount)); }

void UploadFolder::Remove() const {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

}  // namespace Quorvale::StandIns
