/*
 * Looks up settings as small files below a root folder. Both public functions read the value as
 * text through ReadValue and then check it, so a missing file and an unreadable one look the same
 * to the caller. The environment and the file are read again on each call.
 */
#include "platform/Registry.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <string>

namespace Quorvale::Platform {
namespace {

constexpr const char* kRootVariable = "QUORVALE_REGISTRY";
constexpr const char* kDefaultRoot = "/etc/quorvale/registry";

std::string ValueFile(std::string_view key, std::string_view name) {
  std::string relative = std::string(key).append("/").append(name);
  // Runs before the root is put in front, so only the key and the name are changed: key "A\B" with
  // name "C" gives "A/B/C".
  std::ranges::replace(relative, '\\', '/');
  const char* root = std::getenv(kRootVariable);
  return std::string(root != nullptr && *root != '\0' ? root : kDefaultRoot).append("/").append(relative);
}

// Empty when there is no such value. A value is read for every request, hence the bare system calls.
std::string ReadValue(std::string_view key, std::string_view name) {
  // O_NONBLOCK keeps the open from hanging if the path is a named pipe. A folder can be opened
  // too, but reading it fails and gives an empty value.
  const int file = open(ValueFile(key, name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (file < 0) return {};
  // The one byte beyond PATH_MAX shows that a value is too long, so it is refused and not cut
  // short.
  std::array<char, PATH_MAX + 1> buffer;
  const ssize_t length = read(file, buffer.data(), buffer.size());
  close(file);
  if (length <= 0 || length > PATH_MAX) return {};

  std::string text(buffer.data(), static_cast<std::size_t>(length));
  if (text.ends_with('\n')) text.pop_back();
  return text;
}

}  // namespace

std::optional<std::filesystem::path> ReadRegistryPath(std::string_view key, std::string_view name) {
  const std::string text = ReadValue(key, name);
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<std::uint32_t> ReadRegistryNumber(std::string_view key, std::string_view name) {
  const std::string text = ReadValue(key, name);
  const char* end = text.data() + text.size();
  std::uint32_t number = 0;
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  // The whole text must be a decimal number: "42" passes, while "42 ", "0x10", "-1", 4294967296
  // and an empty text give nothing.
  if (error != std::errc() || stop != end) return std::nullopt;
  return number;
}

}  // namespace Quorvale::Platform
