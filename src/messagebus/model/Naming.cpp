/*
 * Makes the random identifiers and the queue names of the bus; a short id is the front of a fresh
 * UUID.
 */
#include "messagebus/model/Naming.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

namespace Quorvale::Corvane::MessageBus {

std::string MakeMessageId() { return boost::uuids::to_string(boost::uuids::random_generator()()); }

std::string MakeShortId() { return ShortenId(MakeMessageId()); }

// An id of fewer than eight characters comes back whole.
std::string ShortenId(const std::string& id) { return id.substr(0, 8); }

std::string MakeQueueName(std::string_view name, std::string_view id) {
  std::string queue(name);
  if (!id.empty()) queue.append("_").append(id);
  return queue;
}

}  // namespace Quorvale::Corvane::MessageBus
