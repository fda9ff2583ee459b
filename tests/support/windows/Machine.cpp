// Writes to the machine's real registry, which is why these tests are only ever run in a Wine prefix of their own.

#include "support/Machine.h"

#include <cstdlib>
#include <stdexcept>

namespace Quorvale::Testing {

void Machine::SetVariable(const std::string& name, const std::optional<std::string>& value) {
  _putenv_s(name.c_str(), value.value_or("").c_str());
}

void Machine::SetValue(const std::string& key, const std::string& name, const std::string& value, ValueType type) {
  const char* typeName = type == ValueType::Text ? "REG_SZ" : type == ValueType::Number ? "REG_DWORD" : "REG_EXPAND_SZ";
  const std::string quoted = '"' + value + (value.ends_with('\\') ? "\\\"" : "\"");
  const std::string command = "reg add \"HKLM\\" + key + "\" /f /v " + name + " /t " + typeName + " /d " + quoted;
  if (std::system((command + " >nul").c_str()) != 0) throw std::runtime_error("failed: " + command);
}

void Machine::ClearRegistry() {
  if (std::getenv("WINEPREFIX") == nullptr)
    throw std::runtime_error("This test would wipe an installation's settings.");
  std::system(R"(reg delete HKLM\SOFTWARE\Quorvale /f >nul 2>nul)");
}

}  // namespace Quorvale::Testing
