#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

/// Reads the machine's settings: the local machine's hive on Windows, and elsewhere a folder tree below
/// $QUORVALE_REGISTRY in which a key is a folder and a value is a file. The parts of a key are separated by
/// backslashes on every system. Nothing is cached, and any thread may call.
namespace Quorvale::Platform {

/// A text value, taken as a path. Nothing when the value is missing, empty or not plain text.
std::optional<std::filesystem::path> ReadRegistryPath(std::string_view key, std::string_view name);

/// Nothing when the value is missing or does not fit 32 bits.
std::optional<std::uint32_t> ReadRegistryNumber(std::string_view key, std::string_view name);

}  // namespace Quorvale::Platform
