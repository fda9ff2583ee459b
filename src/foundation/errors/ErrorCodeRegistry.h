#pragma once

#include <string>

#include "foundation/errors/ErrorCode.h"

namespace Quorvale {

/// The process-wide table of error definitions by full name. It holds "Unknown" from the start and never forgets one.
/// Any thread may call any operation. All of them throw CorvaneException when called by a static initialiser that runs
/// before the registry's own.
class ErrorCodeRegistry {
 public:
  static constexpr const char* kUnknown = "Unknown";

  /// Replaces an earlier definition of the same full name.
  static ErrorCode Register(const std::string& category, const std::string& name, const std::string& message);

  /// An unregistered name gives the code "Unknown" without a message.
  static ErrorCode Lookup(const std::string& fullName);

  /// Splits a name at its first dot without consulting the table.
  static ErrorCode ParseFullName(const std::string& fullName);

 private:
  static bool Initialize();
  static void RequireInitialized();

  static const bool initialized;
};

}  // namespace Quorvale
