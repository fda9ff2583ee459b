/*
 * Talks to the broker directly through the RabbitMQ C client, so that tests see and send messages
 * as they are on the wire. The constructor logs in and, unless the peer is bare, opens the one
 * channel, declares the exchange and consumes from a queue of its own. Send and Reply build
 * properties around a body and hand them to Publish, while TryReceive and Receive turn deliveries
 * into WireMessage. A call that fails raises std::runtime_error.
 */
#include "support/BarePeer.h"

#include <amqp_tcp_socket.h>

#include <random>
#include <stdexcept>
#include <vector>

#include "platform/TimeValue.h"

namespace Quorvale::Testing {
namespace {

constexpr amqp_channel_t kChannel = 1;

// Borrows the text without copying it, so the text must outlive the call that uses the result. The
// cast only satisfies the library's non-const pointer.
amqp_bytes_t Bytes(std::string_view text) { return {text.size(), const_cast<char*>(text.data())}; }

std::string_view View(amqp_bytes_t bytes) { return {static_cast<const char*>(bytes.bytes), bytes.len}; }

WireMessage ToWireMessage(const std::shared_ptr<amqp_envelope_t>& envelope) {
  const amqp_basic_properties_t& properties = envelope->message.properties;
  WireMessage message;
  message.routingKey = View(envelope->routing_key);
  message.flags = properties._flags;
  message.body = View(envelope->message.body);
  // Shares ownership of the envelope, so the memory behind the body lives as long as the message.
  message.bodyOwner = envelope;
  // A property has a meaning only if its flag is set, hence the test before each read.
  if (message.flags & AMQP_BASIC_TYPE_FLAG) message.type = View(properties.type);
  if (message.flags & AMQP_BASIC_CONTENT_TYPE_FLAG) message.contentType = View(properties.content_type);
  if (message.flags & AMQP_BASIC_CORRELATION_ID_FLAG) message.correlationId = View(properties.correlation_id);
  if (message.flags & AMQP_BASIC_TIMESTAMP_FLAG) message.timestamp = properties.timestamp;
  if (message.flags & AMQP_BASIC_DELIVERY_MODE_FLAG) message.deliveryMode = properties.delivery_mode;
  for (int i = 0; (message.flags & AMQP_BASIC_HEADERS_FLAG) && i < properties.headers.num_entries; ++i) {
    const amqp_table_entry_t& entry = properties.headers.entries[i];
    message.headers.emplace(View(entry.key), entry.value.kind == 'S' ? View(entry.value.value.bytes) : "not a string");
  }
  return message;
}

}  // namespace

BarePeer::BarePeer(const Broker& broker, bool bare)
    : exchange(broker.exchange),
      state(amqp_new_connection(), amqp_destroy_connection),
      name("peer_" + std::to_string(std::random_device()())) {
  // If this throws, the destructor does not run, but state still frees the connection.
  if (amqp_socket_open(amqp_tcp_socket_new(state.get()), "127.0.0.1", broker.port) != AMQP_STATUS_OK ||
      amqp_login(state.get(), "/", 0, AMQP_DEFAULT_FRAME_SIZE, 0, AMQP_SASL_METHOD_PLAIN, "lumo",
                 broker.password.c_str())
              .reply_type != AMQP_RESPONSE_NORMAL) {
    throw std::runtime_error("The peer cannot reach the broker.");
  }
  // A bare peer has no channel and no queue, only a login.
  if (bare) return;
  amqp_channel_open(state.get(), kChannel);
  Check("open");
  DeclareExchange();
  // Exclusive and auto-deleted: the queue belongs to this connection and goes away with it.
  amqp_queue_declare(state.get(), kChannel, Bytes(name), false, false, true, true, amqp_empty_table);
  Check("declare");
  // Consumes without acknowledgments, so TryReceive has nothing to confirm.
  amqp_basic_consume(state.get(), kChannel, Bytes(name), amqp_empty_bytes, false, true, false, amqp_empty_table);
  Check("consume");
  // The # matches any number of segments, so "Corvane.", the name and any type reach this queue.
  Bind("Corvane." + name + ".#");
}

BarePeer::~BarePeer() { amqp_connection_close(state.get(), AMQP_REPLY_SUCCESS); }

void BarePeer::Check(const char* step) {
  // Reports on the latest synchronous call, so Check has to follow each one directly.
  if (amqp_get_rpc_reply(state.get()).reply_type == AMQP_RESPONSE_NORMAL) return;
  throw std::runtime_error(std::string("The peer failed to ") + step);
}

void BarePeer::Bind(const std::string& key) {
  amqp_queue_bind(state.get(), kChannel, Bytes(name), Bytes(exchange), Bytes(key), amqp_empty_table);
  Check("bind");
}

void BarePeer::DeclareExchange(const char* type) {
  amqp_exchange_declare(state.get(), kChannel, Bytes(exchange), Bytes(type), false, true, false, false,
                        amqp_empty_table);
  Check("declare the exchange");
}

void BarePeer::DeleteExchange() {
  amqp_exchange_delete(state.get(), kChannel, Bytes(exchange), false);
  Check("delete the exchange");
}

std::uint32_t BarePeer::ConsumerCount(const std::string& queue) {
  // Not a passive declaration: a missing queue is created and counts 0 consumers, and one with
  // other attributes makes Check throw. The result is null on failure, so it is read only after
  // Check.
  const auto* found =
      amqp_queue_declare(state.get(), kChannel, Bytes(queue), false, false, false, true, amqp_empty_table);
  Check("find a queue that is auto-deleted and not durable");
  return found->consumer_count;
}

std::optional<WireMessage> BarePeer::TryReceive(std::chrono::milliseconds timeout) {
  amqp_maybe_release_buffers(state.get());
  const timeval wait = Platform::ToTimeValue(timeout);
  amqp_envelope_t envelope;
  const amqp_rpc_reply_t reply = amqp_consume_message(state.get(), &envelope, &wait, 0);
  // Tested first, because a timeout is not a normal reply either and would otherwise be taken for
  // a lost connection.
  if (reply.library_error == AMQP_STATUS_TIMEOUT) return std::nullopt;
  if (reply.reply_type != AMQP_RESPONSE_NORMAL) throw std::runtime_error("The peer has lost its connection.");
  // The envelope moves to the heap. Its deleter frees first the contents, then the structure
  // itself.
  return ToWireMessage({new amqp_envelope_t(envelope), [](amqp_envelope_t* owned) {
                          amqp_destroy_envelope(owned);
                          delete owned;
                        }});
}

WireMessage BarePeer::Receive() {
  auto message = TryReceive(std::chrono::seconds(30));
  if (!message) throw std::runtime_error("The peer received nothing.");
  return std::move(*message);
}

void BarePeer::Send(const std::string& destination, const std::string& type, std::string_view body, Headers headers,
                    const std::string& correlationId, bool mandatory) {
  headers.emplace("ReplyTo", name);
  std::vector<amqp_table_entry_t> entries;
  // The entries point into headers, which is this call's own copy and stays unchanged until
  // Publish returns.
  for (const auto& [key, value] : headers) entries.push_back({Bytes(key), {'S', {.bytes = Bytes(value)}}});
  amqp_basic_properties_t properties{};
  properties._flags = AMQP_BASIC_TYPE_FLAG | AMQP_BASIC_CORRELATION_ID_FLAG | AMQP_BASIC_HEADERS_FLAG;
  properties.type = Bytes(type);
  properties.correlation_id = Bytes(correlationId);
  properties.headers = {static_cast<int>(entries.size()), entries.data()};
  // Destination "Q" and type "T" give "Corvane.Q.T"; an empty destination gives "Corvane.T".
  Publish("Corvane." + (destination.empty() ? type : destination + '.' + type), &properties, body, mandatory);
}

void BarePeer::Reply(const WireMessage& request, std::string_view body, Headers headers) {
  // The answer goes to the queue named by the request and repeats its correlation id, by which the
  // asker can match it.
  Send(request.Header("ReplyTo"), "Reply", body, std::move(headers), request.correlationId);
}

void BarePeer::Publish(const std::string& routingKey, const amqp_basic_properties_t* properties, std::string_view body,
                       bool mandatory) {
  // Success means only that the message was written to the connection, not that a queue received
  // it.
  if (amqp_basic_publish(state.get(), kChannel, Bytes(exchange), Bytes(routingKey), mandatory, false, properties,
                         Bytes(body)) != AMQP_STATUS_OK) {
    throw std::runtime_error("The peer has lost its connection.");
  }
}

}  // namespace Quorvale::Testing
