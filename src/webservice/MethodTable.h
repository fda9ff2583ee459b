#pragma once

#include <cstdint>
#include <string_view>

namespace Quorvale::LUMO {

/// The backend that carries an operation out.
enum class FederationService : std::int32_t { VNNodeAgentService, Configuration, Notification };

/// One HTTP operation. It takes any HTTP method: the backend decides which it accepts.
struct MethodTableEntry {
  std::string_view name;
  FederationService service;
  /// A value of the service's enumeration of operations.
  std::int32_t operationId;
  /// The query parameters that are forwarded, separated by commas.
  std::string_view parameters;
  /// The JSON schema of the body. Empty when the body is not examined.
  std::string_view schema;
  bool upload;
  bool download;
};

/// Null unless the name is exactly that of an operation.
const MethodTableEntry* FindMethod(std::string_view name);

}  // namespace Quorvale::LUMO
