/*
 * Reads single values below HKEY_LOCAL_MACHINE, either as a path or as a number. Each reader opens
 * its key read-only for the one call, and a missing key, a missing value or a failed query comes
 * back as an empty optional.
 */
#include "platform/Registry.h"

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

namespace Quorvale::Platform {
namespace {

struct KeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using OpenKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

// The names of keys and values are ASCII.
std::wstring Widen(std::string_view name) { return {name.begin(), name.end()}; }

OpenKey Open(std::string_view key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Widen(key).c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return nullptr;
  return OpenKey(handle);
}

// Accepts the null key that a failed Open leaves, so the readers need no check of their own.
bool Query(const OpenKey& key, std::string_view name, DWORD* type, void* data, DWORD* size) {
  return key != nullptr && RegQueryValueExW(key.get(), Widen(name).c_str(), nullptr, type, static_cast<BYTE*>(data),
                                            size) == ERROR_SUCCESS;
}

}  // namespace

std::optional<std::filesystem::path> ReadRegistryPath(std::string_view key, std::string_view name) {
  const OpenKey open = Open(key);
  DWORD type = 0;
  DWORD size = 0;
  // Without a data buffer the query yields just the type and the size in bytes.
  if (!Query(open, name, &type, nullptr, &size) || type != REG_SZ || size < sizeof(wchar_t)) return std::nullopt;

  // The registry counts bytes and the string counts characters: 14 bytes make 7 characters.
  std::wstring text(size / sizeof(wchar_t), L'\0');
  size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (!Query(open, name, nullptr, text.data(), &size)) return std::nullopt;
  text.resize(size / sizeof(wchar_t));
  // A stored string need not include its terminating null, so one is removed only where it is
  // present.
  if (text.ends_with(L'\0')) text.pop_back();
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<std::uint32_t> ReadRegistryNumber(std::string_view key, std::string_view name) {
  DWORD number = 0;
  DWORD size = sizeof number;
  if (!Query(Open(key), name, nullptr, &number, &size)) return std::nullopt;
  return number;
}

}  // namespace Quorvale::Platform
