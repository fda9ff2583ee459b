#pragma once

#include <string>
#include <string_view>

/// How messages, queues and routes are named on the bus.
namespace Quorvale::Corvane::MessageBus {

/// The default service name, and the base of the plug-in's other names.
inline constexpr std::string_view kModuleName = "LUMOServer_fed";

/// The first word of every routing key and binding key.
inline constexpr std::string_view kRoutingRoot = "Corvane";

/// A random UUID in 36 lower-case characters.
std::string MakeMessageId();

/// Eight random lower-case hexadecimal digits.
std::string MakeShortId();

/// The first eight characters of an identifier.
std::string ShortenId(const std::string& id);

/// "name_id", or the name alone for an empty id.
std::string MakeQueueName(std::string_view name, std::string_view id);

}  // namespace Quorvale::Corvane::MessageBus
