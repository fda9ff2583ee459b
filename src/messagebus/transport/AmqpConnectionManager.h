#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "foundation/errors/CorvaneException.h"
#include "messagebus/concurrency/Locked.h"
#include "messagebus/config/BusConfiguration.h"
#include "messagebus/model/MessageBody.h"
#include "messagebus/model/MessageHeader.h"
#include "messagebus/transport/AmqpChannel.h"
#include "messagebus/transport/AmqpConnectionSettings.h"

namespace Quorvale::Corvane::MessageBus {

class AmqpConsumerConnection;
class AmqpPublisherConnection;

/// The door to the transport. It owns one publisher and one consumer connection, each made on first use. Its users
/// share it by pointer, so it outlives them. Any thread may call any operation; those that reach a connection throw
/// what the connection throws.
class AmqpConnectionManager {
 public:
  /// The process-wide default manager, made on first use.
  static std::shared_ptr<AmqpConnectionManager> Instance();
  /// The next Instance makes a new manager. The old one ends with its last user.
  static void DestroyInstance();

  static AmqpConnectionSettings ApplyConfiguration(const BusConfigurationEntry& entry);

  /// With the settings of the current configuration, whose failures it throws.
  AmqpConnectionManager();
  explicit AmqpConnectionManager(AmqpConnectionSettings settings);
  ~AmqpConnectionManager();

  /// From now on nothing waits for the broker to come back: connecting and reconnecting end, and so does a call that
  /// stalls for a second or two. Connections that work go on working. Returns at once.
  void BeginShutdown() { shutdown.request_stop(); }
  std::stop_token GetShutdownToken() const { return shutdown.get_token(); }
  /// From now on every attempt to reach the broker that begins ends by `cap`, for a client that is about to end and
  /// must not be held up by a broker that gives no answer. Connections that work go on working. Returns at once.
  void CapConnectAttempts(std::chrono::steady_clock::time_point cap) { attemptCap = cap; }
  /// The end of time until then. A connection reads it as each attempt begins.
  const std::atomic<std::chrono::steady_clock::time_point>& GetAttemptCap() const { return attemptCap; }

  const AmqpConnectionSettings& GetSettings() const { return settings; }
  const std::string& GetExchangeName() const { return settings.exchangeName; }

  /// A connection that could not be made is not kept: the next call tries again.
  AmqpPublisherConnection& GetPublisherConnection();
  AmqpConsumerConnection& GetConsumerConnection();

  std::shared_ptr<AmqpChannel> CreatePublisherChannel();
  void Publish(const AmqpChannel& channel, const MessageHeader& header, const MessageBody& body, bool mandatory);
  /// Publishes unless `deadline` passes while the publisher connection reconnects: false when it sent nothing then.
  bool PublishBefore(const AmqpChannel& channel, const MessageHeader& header, const MessageBody& body, bool mandatory,
                     std::chrono::steady_clock::time_point deadline);
  /// Returns true once the publisher connection, if there is one, is not reconnecting, or false when `deadline` passes
  /// first. A connection that is down for good is not reconnecting, and BeginShutdown ends a reconnect within a second
  /// or so.
  bool WaitForPublisher(std::chrono::steady_clock::time_point deadline);

  std::shared_ptr<AmqpChannel> CreateConsumerChannel();
  void DeclareQueue(const AmqpChannel& channel, const std::string& queueName, bool durable, bool autoDelete);
  /// Records the binding on the channel and issues it if it is new. It stays recorded when that fails, unless the
  /// protocol cannot carry it.
  void BindQueue(AmqpChannel& channel, const std::string& queueName, const std::vector<std::string>& keyParts,
                 bool noAck);
  void UnbindQueue(AmqpChannel& channel, const std::string& queueName, const std::vector<std::string>& keyParts);
  void RebindAll(const AmqpChannel& channel, bool noAck);

  // What follows never connects and takes only leaf locks, so the connections' own threads may call it at any time.

  void BroadcastReturn(const ResetEvent& notice);
  /// There is reason to think that the broker has dropped bindings: has them issued again.
  void DoubtBindings();
  /// A request went unanswered, as it would on a link that died without a word: has the publisher connection, if
  /// there is one, make sure that the broker still answers.
  void DoubtPublisherLink();

  /// Keeps the newest texts of the transport, for a debugger or a test to look at.
  void Log(std::string text);
  /// From a catch block: logs what a message handler threw.
  void LogHandlerException() noexcept;
  std::vector<std::string> TakeLog();

  /// A failure of a background thread. It stays until a later one replaces it.
  void SetLastError(const std::exception& error);
  /// Leaves `error` alone when there is none.
  bool GetLastError(CorvaneException& error) const;

 private:
  const AmqpConnectionSettings settings;
  std::stop_source shutdown;
  std::atomic<std::chrono::steady_clock::time_point> attemptCap = std::chrono::steady_clock::time_point::max();
  SharedQueue<std::string> logQueue;
  // The text is kept apart from any exception object: copies of an exception may share its text's storage, which one
  // thread would then free while another still reads it.
  struct StoredError {
    std::string text;
    std::int32_t code;
  };
  Locked<std::optional<StoredError>> lastError;

  std::mutex creationLock;  // Guards the two owners, and is held while a new connection connects.
  std::unique_ptr<AmqpConsumerConnection> consumerConnection;
  std::unique_ptr<AmqpPublisherConnection> publisherConnection;
  // The same two once they are complete, for use without the lock.
  std::atomic<AmqpConsumerConnection*> readyConsumer = nullptr;
  std::atomic<AmqpPublisherConnection*> readyPublisher = nullptr;
};

}  // namespace Quorvale::Corvane::MessageBus
