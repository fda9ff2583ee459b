#include "messagebus/transport/AmqpConnectionManager.h"

#include "messagebus/config/BusConfigurationManager.h"
#include "messagebus/transport/AmqpConsumerConnection.h"
#include "messagebus/transport/AmqpPublisherConnection.h"
#include "messagebus/transport/WireFormat.h"

namespace Quorvale::Corvane::MessageBus {
namespace {

constexpr std::size_t kLogCapacity = 1000;

std::mutex managerLock;  // Guards defaultInstance. Taken before the configuration lock, and never by a bus thread.
std::shared_ptr<AmqpConnectionManager> defaultInstance;

std::string DescribeCurrentException() {
  try {
    throw;
  } catch (const std::exception& error) {
    return std::string(": ") + error.what();
  } catch (...) {
    return "!";
  }
}

}  // namespace

std::shared_ptr<AmqpConnectionManager> AmqpConnectionManager::Instance() {
  const std::lock_guard lock(managerLock);
  if (!defaultInstance) defaultInstance = std::make_shared<AmqpConnectionManager>();
  return defaultInstance;
}

void AmqpConnectionManager::DestroyInstance() {
  std::shared_ptr<AmqpConnectionManager> old;  // Its threads are joined after the lock is released.
  const std::lock_guard lock(managerLock);
  old.swap(defaultInstance);
}

AmqpConnectionSettings AmqpConnectionManager::ApplyConfiguration(const BusConfigurationEntry& entry) {
  return {.host = entry.GetHost(),
          .port = entry.configuration.Port,
          .exchangeName = entry.GetExchangeName(),
          .user = entry.GetUser(),
          .password = entry.GetPassword(),
          .useTls = entry.configuration.UseTls,
          .tlsServerName = entry.GetTlsServerName(),
          .certPath = entry.GetCertPath()};
}

AmqpConnectionManager::AmqpConnectionManager()
    : AmqpConnectionManager(ApplyConfiguration(BusConfigurationManager::GetCurrent())) {}

AmqpConnectionManager::AmqpConnectionManager(AmqpConnectionSettings settings) : settings(std::move(settings)) {}

// The publisher connection goes first, for its threads reach into the other. All else is destroyed after both.
AmqpConnectionManager::~AmqpConnectionManager() {
  BeginShutdown();
  publisherConnection.reset();
  consumerConnection.reset();
}

AmqpPublisherConnection& AmqpConnectionManager::GetPublisherConnection() {
  if (AmqpPublisherConnection* ready = readyPublisher) return *ready;
  const std::lock_guard lock(creationLock);
  if (!publisherConnection) publisherConnection = std::make_unique<AmqpPublisherConnection>(*this);
  publisherConnection->Start();
  readyPublisher = publisherConnection.get();
  return *publisherConnection;
}

AmqpConsumerConnection& AmqpConnectionManager::GetConsumerConnection() {
  if (AmqpConsumerConnection* ready = readyConsumer) return *ready;
  const std::lock_guard lock(creationLock);
  if (!consumerConnection) consumerConnection = std::make_unique<AmqpConsumerConnection>(*this);
  readyConsumer = consumerConnection.get();
  return *consumerConnection;
}

std::shared_ptr<AmqpChannel> AmqpConnectionManager::CreatePublisherChannel() {
  return GetPublisherConnection().CreateChannel();
}

void AmqpConnectionManager::Publish(const AmqpChannel& channel, const MessageHeader& header, const MessageBody& body,
                                    bool mandatory) {
  GetPublisherConnection().Publish(channel.id, header, body, mandatory);
}

bool AmqpConnectionManager::PublishBefore(const AmqpChannel& channel, const MessageHeader& header,
                                          const MessageBody& body, bool mandatory,
                                          std::chrono::steady_clock::time_point deadline) {
  return GetPublisherConnection().PublishBefore(channel.id, header, body, mandatory, deadline);
}

bool AmqpConnectionManager::WaitForPublisher(std::chrono::steady_clock::time_point deadline) {
  AmqpPublisherConnection* publisher = readyPublisher;
  return publisher == nullptr || publisher->WaitForReconnect(deadline);
}

std::shared_ptr<AmqpChannel> AmqpConnectionManager::CreateConsumerChannel() {
  return GetConsumerConnection().CreateChannel();
}

void AmqpConnectionManager::DeclareQueue(const AmqpChannel& channel, const std::string& queueName, bool durable,
                                         bool autoDelete) {
  GetConsumerConnection().DeclareQueue(channel.id, queueName, durable, autoDelete);
}

void AmqpConnectionManager::BindQueue(AmqpChannel& channel, const std::string& queueName,
                                      const std::vector<std::string>& keyParts, bool noAck) {
  // One that the protocol cannot carry is refused without being recorded, or every rebind of the channel would stop at
  // it.
  const bool fits = FitShortStrings({queueName, settings.exchangeName, MakeBindingKey(keyParts)});
  if (fits && !channel.AddBinding(queueName, keyParts)) return;
  GetConsumerConnection().BindQueue(channel.id, queueName, keyParts, noAck);
}

void AmqpConnectionManager::UnbindQueue(AmqpChannel& channel, const std::string& queueName,
                                        const std::vector<std::string>& keyParts) {
  if (!channel.RemoveBinding(queueName, keyParts)) return;
  GetConsumerConnection().UnbindQueue(channel.id, queueName, keyParts);
}

void AmqpConnectionManager::RebindAll(const AmqpChannel& channel, bool noAck) {
  for (const Binding& binding : channel.GetBindings()) {
    GetConsumerConnection().BindQueue(channel.id, binding.queueName, binding.keyParts, noAck);
  }
}

// Without a consumer connection there is no channel on which anybody could be waiting.
void AmqpConnectionManager::BroadcastReturn(const ResetEvent& notice) {
  if (AmqpConsumerConnection* consumer = readyConsumer) consumer->BroadcastReturn(notice);
}

void AmqpConnectionManager::DoubtBindings() {
  AmqpConsumerConnection::DoubtAllBindings();
  if (AmqpConsumerConnection* consumer = readyConsumer) consumer->WakePollThread();
}

void AmqpConnectionManager::DoubtPublisherLink() {
  if (AmqpPublisherConnection* publisher = readyPublisher) publisher->DoubtLink();
}

void AmqpConnectionManager::Log(std::string text) {
  logQueue.TryPush(std::move(text));
  std::string oldest;
  if (logQueue.Size() > kLogCapacity) logQueue.Pop(std::chrono::milliseconds::zero(), oldest);
}

void AmqpConnectionManager::LogHandlerException() noexcept {
  try {
    Log("Caught exception in message handling thread" + DescribeCurrentException());
  } catch (const std::exception&) {
    // There is no memory left to say so.
  }
}

std::vector<std::string> AmqpConnectionManager::TakeLog() {
  std::vector<std::string> texts;
  for (std::string text; logQueue.Pop(std::chrono::milliseconds::zero(), text);) texts.push_back(text);
  return texts;
}

void AmqpConnectionManager::SetLastError(const std::exception& error) {
  const auto* own = dynamic_cast<const CorvaneException*>(&error);
  lastError.Set(StoredError{error.what(), own != nullptr ? own->GetCode() : Failure::kGeneral});
}

bool AmqpConnectionManager::GetLastError(CorvaneException& error) const {
  const std::optional<StoredError> stored = lastError.Get();
  if (stored) error = CorvaneException(stored->text, stored->code);
  return stored.has_value();
}

}  // namespace Quorvale::Corvane::MessageBus
