#pragma once

#include <filesystem>

/// The platform's folders, as its installer recorded them in the registry. Any thread may call.
namespace Quorvale::Corvane::MessageBus {

/// The folder's text, one separator of the system and the name's text, however many separators the two bring to the
/// join. The name is taken as text, also where it would name a root or a drive of its own.
std::filesystem::path JoinPath(const std::filesystem::path& folder, const std::filesystem::path& name);

/// These two give a path that ends in a separator, or false when the registry names no such folder.
bool ReadPublicAppDataDirectory(std::filesystem::path& folder);
bool GetSharedDirectory(std::filesystem::path& folder);

/// Read from the registry once and kept for the life of the process. Until that succeeds, this and the two folders
/// below it throw CorvaneException.
std::filesystem::path GetCorvaneDataDirectory();
std::filesystem::path GetConfigurationDirectory();
std::filesystem::path GetCertificateDirectory();

}  // namespace Quorvale::Corvane::MessageBus
