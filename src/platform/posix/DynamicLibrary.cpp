#include "platform/DynamicLibrary.h"

#include <dlfcn.h>

namespace Quorvale::Platform {

const char* DynamicLibrary::FileExtension() { return ".so"; }

std::unique_ptr<DynamicLibrary> DynamicLibrary::Load(const std::filesystem::path& path, std::string* reason) {
  // With a folder in front, a bare file name is not looked for along the library path.
  void* handle = dlopen((std::filesystem::path(".") / path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle != nullptr) return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle));
  const char* error = dlerror();
  if (reason != nullptr && error != nullptr) *reason = error;
  return nullptr;
}

DynamicLibrary::~DynamicLibrary() { dlclose(handle); }

void* DynamicLibrary::FindAddress(const char* name) const { return dlsym(handle, name); }

}  // namespace Quorvale::Platform
