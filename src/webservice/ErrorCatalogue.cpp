/*
 * Registers the message templates of the web service's errors and fills in their numbered
 * references. Initialize must run first, because FormatMessage throws until it has. Formatting
 * cuts a template into pieces, copies plain ones and replaces each reference such as {0} with the
 * insert of that number.
 */
#include "webservice/ErrorCatalogue.h"

#include <utility>

#include "foundation/errors/CorvaneException.h"
#include "foundation/errors/ErrorCodeRegistry.h"
#include "foundation/json/FieldReaders.h"

namespace Quorvale::LUMO {
namespace {

// Inserts count from zero. A template that uses {1} needs two of them, even where {0} does not
// occur in it.
constexpr std::pair<const char*, const char*> kTemplates[] = {
    {ErrorId::kUnexpected, "An unexpected error has occurred: {0}"},
    {ErrorId::kServiceNotInitialized, "The service could not be initialized: {0}"},
    {ErrorId::kMessageTimedOut, "An internal message timed out. Please try again later."},
    {ErrorId::kInvalidBody, "The request body does not contain valid JSON."},
    {ErrorId::kInvalidBodyType, "The request body is not a valid {1}."},
    {ErrorId::kInvalidPropertyType, "Property '{0}' is not a valid {1}."},
    {ErrorId::kRequiredPropertyMissing, "Required property '{0}' is missing."},
    {ErrorId::kInvalidEnum, "Property '{0}' does not match any enum definition.\nPossible values are {1}."},
};

// Every "{" begins a piece and every "}" ends one.
std::string_view TakePiece(std::string_view& rest) {
  // A leading "{" is skipped in the search, so a piece is never empty and the caller's loop ends.
  // "a{0}b" gives "a", "{0}" and "b", while "{{0}" gives "{" and "{0}".
  std::size_t end = rest.find_first_of("{}", rest.starts_with('{') ? 1 : 0);
  if (end != std::string_view::npos && rest[end] == '}') ++end;
  const std::string_view piece = rest.substr(0, end);
  rest.remove_prefix(piece.size());
  return piece;
}

// The size rules out "{}", which is copied as plain text.
bool IsReference(std::string_view piece) { return piece.size() > 2 && piece.front() == '{' && piece.back() == '}'; }

}  // namespace

void ErrorCatalogue::Initialize() {
  // Further calls change nothing.
  if (initialized) return;
  for (const auto& [id, messageTemplate] : kTemplates) {
    const ErrorCode code = ErrorCodeRegistry::ParseFullName(id);
    ErrorCodeRegistry::Register(code.category, code.name, messageTemplate);
  }
  initialized = true;
}

std::string ErrorCatalogue::GetMessage(const std::string& id, const Inserts& inserts) const {
  return FormatMessage(ErrorCodeRegistry::Lookup(id).message, inserts);
}

std::string ErrorCatalogue::FormatMessage(const std::string& messageTemplate, const Inserts& inserts) const {
  if (!initialized) throw Bus::CorvaneException("Errors not initialized", Bus::Failure::kGeneral);
  std::string message;
  for (std::string_view rest = messageTemplate; !rest.empty();) {
    const std::string_view piece = TakePiece(rest);
    if (!IsReference(piece)) {
      message += piece;
      continue;
    }
    // Text that is no number, as in "{x}", becomes -1 and is reported as malformed, just like a
    // negative number.
    const std::int32_t number = StringToInt32(piece.substr(1, piece.size() - 2)).value_or(-1);
    if (number < 0) return "Malformed message insert number in message: \"" + messageTemplate + '"';
    // With one insert, {0} is fine and {1} is too many. The caller gets the complaint as the
    // message, not as an exception.
    if (number >= std::ssize(inserts))
      return "Too few inserts passed to format the message: \"" + messageTemplate + '"';
    // Inserts are not searched for references, so braces in them come out unchanged.
    message += inserts[static_cast<std::size_t>(number)];
  }
  return message;
}

}  // namespace Quorvale::LUMO
