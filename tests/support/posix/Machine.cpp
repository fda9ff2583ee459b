#include "support/Machine.h"

#include <algorithm>
#include <cstdlib>

namespace Quorvale::Testing {

void Machine::SetVariable(const std::string& name, const std::optional<std::string>& value) {
  value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
}

void Machine::SetValue(const std::string& key, const std::string& name, const std::string& value, ValueType type) {
  std::string folder = key;
  std::ranges::replace(folder, '\\', '/');
  const std::filesystem::path file = scratch.path / "registry" / folder / name;
  std::filesystem::create_directories(file.parent_path());
  if (type == ValueType::ExpandableText) {
    std::filesystem::create_directory(file);  // Files have no types. This too is something that is not plain text.
  } else {
    std::filesystem::rename(WriteFile(scratch.path / "value", value + '\n'), file);  // No reader sees half of it.
  }
}

void Machine::ClearRegistry() { SetVariable("QUORVALE_REGISTRY", (scratch.path / "registry").string()); }

}  // namespace Quorvale::Testing
