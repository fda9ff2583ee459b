#pragma once

#include <filesystem>

/// The platform's folders, as its installer recorded them in the registry. Any thread may call.
namespace Quorvale::Corvane::MessageBus {

/// These two give a path that ends in a separator, or false when the registry names no such folder.
bool ReadPublicAppDataDirectory(std::filesystem::path& folder);
bool GetSharedDirectory(std::filesystem::path& folder);

/// Read from the registry once and kept for the life of the process. Until that succeeds, this and the two folders
/// below it throw CorvaneException.
std::filesystem::path GetCorvaneDataDirectory();
std::filesystem::path GetConfigurationDirectory();
std::filesystem::path GetCertificateDirectory();

}  // namespace Quorvale::Corvane::MessageBus
