/*
 * Keeps error definitions in one table guarded by one mutex. The public operations first check
 * that static initialisation has reached this table, then work on copies, so no reference into the
 * table escapes the lock.
 */
#include "foundation/errors/ErrorCodeRegistry.h"

#include <boost/unordered_map.hpp>

#include <mutex>

#include "foundation/errors/CorvaneException.h"

namespace Quorvale {
namespace {

std::mutex tableMutex;  // Guards table. A leaf lock.
boost::unordered_map<std::string, ErrorCode> table;

}  // namespace

// False, as all static storage is zero, until the library's static initialisation gets here.
const bool ErrorCodeRegistry::initialized = Initialize();

bool ErrorCodeRegistry::Initialize() {
  // The table is defined above the flag that this call initialises, and order within a file is
  // fixed, so it already exists here.
  table.emplace(kUnknown, ErrorCode("", kUnknown, "An unknown error occurred."));
  return true;
}

void ErrorCodeRegistry::RequireInitialized() {
  if (initialized) return;
  throw Bus::CorvaneException("Error code registry is not initialized and should not be called from a static context.",
                              Bus::Failure::kGeneral);
}

ErrorCode ErrorCodeRegistry::Register(const std::string& category, const std::string& name,
                                      const std::string& message) {
  RequireInitialized();
  ErrorCode code(category, name, message);
  const std::lock_guard lock(tableMutex);
  table.insert_or_assign(code.GetFullName(), code);
  return code;
}

ErrorCode ErrorCodeRegistry::Lookup(const std::string& fullName) {
  RequireInitialized();
  const std::lock_guard lock(tableMutex);
  const auto found = table.find(fullName);
  // ParseFullName takes no lock, so calling it while holding this one cannot deadlock.
  return found != table.end() ? found->second : ParseFullName(kUnknown);
}

ErrorCode ErrorCodeRegistry::ParseFullName(const std::string& fullName) {
  RequireInitialized();
  const std::size_t dot = fullName.find('.');
  if (dot == std::string::npos) return {"", fullName};
  // "A.B.C" gives category "A" and name "B.C".
  return {fullName.substr(0, dot), fullName.substr(dot + 1)};
}

}  // namespace Quorvale
