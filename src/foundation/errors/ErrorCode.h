#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Quorvale {

/// The definition of one error that can leave the process.
struct ErrorCode {
  ErrorCode() = default;
  ErrorCode(std::string category, std::string name, std::string message = {})
      : category(std::move(category)), name(std::move(name)), message(std::move(message)) {}

  /// "category.name", or the name alone when there is no category.
  std::string GetFullName() const { return category.empty() ? name : category + '.' + name; }

  std::string category;
  std::string name;
  /// A template with the numbered inserts {0}, {1} and so on.
  std::string message;
};

/// An error as it travels with a message. The default value stands for no error.
struct MessageError {
  std::string ToString() const { return info.empty() ? code.GetFullName() : code.GetFullName() + ": " + info; }

  ErrorCode code;
  std::string info;
  /// The inserts of the code's message.
  std::vector<std::string> args;
  bool isError = false;
};

}  // namespace Quorvale
