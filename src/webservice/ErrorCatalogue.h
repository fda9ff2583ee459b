#pragma once

#include <string>
#include <vector>

namespace Quorvale::LUMO {

/// The full names of the web service's errors.
namespace ErrorId {
inline constexpr const char* kUnexpected = "LumoWebService.Unexpected";
inline constexpr const char* kServiceNotInitialized = "LumoWebService.ServiceNotInitialized";
inline constexpr const char* kMessageTimedOut = "LumoWebService.MessageTimedOut";
inline constexpr const char* kInvalidBody = "JsonValidator.InvalidBody";
inline constexpr const char* kInvalidBodyType = "JsonValidator.InvalidBodyType";
inline constexpr const char* kInvalidPropertyType = "JsonValidator.InvalidPropertyType";
inline constexpr const char* kRequiredPropertyMissing = "JsonValidator.RequiredPropertyMissing";
inline constexpr const char* kInvalidEnum = "JsonValidator.InvalidEnum";
}  // namespace ErrorId

/// The texts that fill the {0}, {1} and so on of a message template.
using Inserts = std::vector<std::string>;

/// Turns an error id and its inserts into the message for the client. Once it is initialised any thread may use it;
/// before that the other operations throw CorvaneException.
class ErrorCatalogue {
 public:
  /// Registers the web service's errors in the ErrorCodeRegistry.
  void Initialize();

  /// Empty for an id that is not registered.
  std::string GetMessage(const std::string& id, const Inserts& inserts) const;

  /// A reference that is malformed or has no insert gives a text that says so and quotes the template.
  std::string FormatMessage(const std::string& messageTemplate, const Inserts& inserts) const;

 private:
  bool initialized = false;
};

}  // namespace Quorvale::LUMO
