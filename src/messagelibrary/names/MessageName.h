#pragma once

#include <string_view>

/// Defines a constant whose text is its own name. A message's name is its type on the bus and the last word of its
/// routing key. The constants live in Quorvale::MessageNames, apart from the classes of the same names.
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument is a declarator.
#define MESSAGE_NAME(name) inline constexpr std::string_view name = #name
