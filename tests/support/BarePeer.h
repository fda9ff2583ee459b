#pragma once

#include <amqp.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "support/Broker.h"

namespace Quorvale::Testing {

using Headers = std::map<std::string, std::string>;

/// A message as it is on the wire.
struct WireMessage {
  /// Empty when there is no such header.
  std::string Header(const std::string& key) const { return headers.contains(key) ? headers.at(key) : ""; }

  std::string routingKey;
  std::string type;
  std::string contentType;
  std::string correlationId;
  Headers headers;
  amqp_flags_t flags = 0;
  std::uint64_t timestamp = 0;
  std::uint8_t deliveryMode = 0;
  std::string_view body;
  std::shared_ptr<const void> bodyOwner;
};

/// The other side of the bus, on nothing but the AMQP client library, so that a mistake in the project's own mapping
/// cannot cancel itself out. It has one queue. One thread uses it at a time, and every failure throws.
class BarePeer {
 public:
  /// With `bare` it only logs in.
  explicit BarePeer(const Broker& broker, bool bare = false);
  BarePeer(const BarePeer&) = delete;
  BarePeer& operator=(const BarePeer&) = delete;
  ~BarePeer();

  /// Its own messages say that answers go to this name, and it receives them.
  const std::string& Name() const { return name; }

  void Bind(const std::string& key);
  std::optional<WireMessage> TryReceive(std::chrono::milliseconds timeout);
  WireMessage Receive();

  /// Sends under "Corvane.<destination>.<type>".
  void Send(const std::string& destination, const std::string& type, std::string_view body, Headers headers = {},
            const std::string& correlationId = "none", bool mandatory = false);
  void Reply(const WireMessage& request, std::string_view body, Headers headers = {});
  void Publish(const std::string& routingKey, const amqp_basic_properties_t* properties, std::string_view body,
               bool mandatory = false);

  void DeclareExchange(const char* type = "topic");
  void DeleteExchange();
  std::uint32_t ConsumerCount(const std::string& queue);

 private:
  void Check(const char* step);

  const std::string exchange;
  const std::unique_ptr<amqp_connection_state_t_, int (*)(amqp_connection_state_t)> state;
  const std::string name;
};

}  // namespace Quorvale::Testing
