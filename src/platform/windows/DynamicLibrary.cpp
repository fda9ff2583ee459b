#include "platform/DynamicLibrary.h"

#include <windows.h>

#include <array>

#include "platform/LastError.h"

namespace Quorvale::Platform {
namespace {

// For when the search flags are refused, by an old system or for a relative path. Without them a library's own
// dependencies are looked for in the current folder. The whole process sees that folder change while this runs.
HMODULE LoadFromOwnFolder(const std::filesystem::path& path) {
  std::array<wchar_t, MAX_PATH> saved{};
  const DWORD length = GetCurrentDirectoryW(MAX_PATH, saved.data());
  if (length == 0 || length >= MAX_PATH) return nullptr;
  if (!path.has_parent_path() || !SetCurrentDirectoryW(path.parent_path().c_str())) return nullptr;

  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, 0);
  if (SetCurrentDirectoryW(saved.data())) return module;
  if (module != nullptr) FreeLibrary(module);
  return nullptr;
}

}  // namespace

const char* DynamicLibrary::FileExtension() { return ".dll"; }

std::unique_ptr<DynamicLibrary> DynamicLibrary::Load(const std::filesystem::path& path, std::string* reason) {
  const std::filesystem::path native = std::filesystem::path(path).make_preferred();
  HMODULE module =
      LoadLibraryExW(native.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (module == nullptr && GetLastError() == ERROR_INVALID_PARAMETER)
    module = LoadFromOwnFolder(std::filesystem::absolute(native));
  if (module != nullptr) return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(module));
  if (reason != nullptr) *reason = SystemErrorText(LastError()).value_or("");
  return nullptr;
}

DynamicLibrary::~DynamicLibrary() { FreeLibrary(static_cast<HMODULE>(handle)); }

void* DynamicLibrary::FindAddress(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

}  // namespace Quorvale::Platform
