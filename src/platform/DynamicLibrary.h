#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace Quorvale::Platform {

/// A loaded library, unloaded by the destructor. Its functions must not be called after that.
class DynamicLibrary {
 public:
  /// How the file names of libraries end on this system, with the dot.
  static const char* FileExtension();

  /// Returns null when the library cannot be loaded, and then says why in `reason` if that is given.
  static std::unique_ptr<DynamicLibrary> Load(const std::filesystem::path& path, std::string* reason = nullptr);

  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;
  ~DynamicLibrary();

  /// Null when the library exports no such function.
  template <class Function>
  Function* Find(const char* name) const {
    return reinterpret_cast<Function*>(FindAddress(name));
  }

 private:
  explicit DynamicLibrary(void* handle) : handle(handle) {}
  void* FindAddress(const char* name) const;

  void* handle;
};

}  // namespace Quorvale::Platform
