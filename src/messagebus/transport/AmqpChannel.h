#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "messagebus/concurrency/ResetEvent.h"
#include "messagebus/concurrency/SharedQueue.h"

struct amqp_envelope_t_;

namespace Quorvale::Corvane::MessageBus {

using ChannelId = std::uint16_t;

/// One delivery as the client library read it.
using Envelope = std::shared_ptr<const amqp_envelope_t_>;

struct Binding {
  bool operator==(const Binding&) const = default;

  std::string queueName;
  std::vector<std::string> keyParts;
};

/// One channel of a connection: what has arrived on it, and what must be bound again when it is reopened. It keeps its
/// id across reconnects. The connection fills it, its consumer drains it, and any thread may call any operation.
class AmqpChannel {
 public:
  explicit AmqpChannel(ChannelId id) : id(id) {}

  /// These two are false when they changed nothing.
  bool AddBinding(const std::string& queueName, const std::vector<std::string>& keyParts);
  bool RemoveBinding(const std::string& queueName, const std::vector<std::string>& keyParts);
  /// In the order of their addition.
  std::vector<Binding> GetBindings() const;

  /// Throws std::bad_alloc when memory runs out, and then has neither kept nor counted the envelope.
  void PushEnvelope(Envelope envelope);
  /// Null when the time passed, or when the wait was ended by a return notice or by Abandon.
  Envelope PopEnvelope(std::chrono::milliseconds timeout);
  void PushReturn(const ResetEvent& notice);
  bool TryPopReturn(ResetEvent& notice);
  /// Nobody will drain the channel any more: what arrives from now on is dropped.
  void Abandon();

  /// True while so many bytes wait for the consumer that the connection should read more slowly.
  bool IsBackedUp() const;
  void WaitForRoom(std::chrono::milliseconds timeout, const std::stop_token& stop);

  /// A channel is unbound from the loss of it or of its connection until its consumer has bound its queue again.
  /// What is sent to the queue meanwhile is lost.
  void SetBound(bool isBound);
  bool IsBound() const { return bound; }
  bool WaitUntilBound(std::chrono::steady_clock::time_point deadline, const std::stop_token& stop);
  bool WasEverUnbound() const { return everUnbound; }

  const ChannelId id;
  /// One count for each request to declare and bind the channel's queue again.
  CountingSemaphore rebind;

 private:
  void AnnounceChange();

  SharedQueue<Envelope> envelopes;  // A null entry only wakes the reader.
  SharedQueue<ResetEvent> returns;
  // Counts an envelope once its push has succeeded, so it is below 0 while a reader takes one that is not counted yet.
  std::atomic<std::int64_t> backlogBytes = 0;
  std::atomic<bool> abandoned = false;
  std::atomic<bool> bound = true;
  std::atomic<bool> everUnbound = false;

  std::mutex changeLock;  // Only orders `changed` against the atomics above. A leaf lock.
  std::condition_variable_any changed;

  mutable std::mutex bindingLock;  // Guards bindings. A leaf lock.
  std::vector<Binding> bindings;
};

}  // namespace Quorvale::Corvane::MessageBus
