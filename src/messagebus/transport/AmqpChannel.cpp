/*
 * Carries deliveries and return notices from the connection to the consumer of a channel, and
 * counts the bytes waiting in between. Pushing raises the count and popping lowers it, while
 * IsBackedUp holds it against the limit. Those who wait for room or for a binding sleep on one
 * condition, which AnnounceChange wakes after the atomics have changed.
 */
#include "messagebus/transport/AmqpChannel.h"

#include <amqp.h>

#include <algorithm>

namespace Quorvale::Corvane::MessageBus {
namespace {

constexpr std::int64_t kBacklogLimit = std::int64_t{8} << 20;
constexpr std::int64_t kEnvelopeOverhead = 4096;  // The library's pool for the properties.

// Even an empty body counts 4096 bytes, so 2049 empty messages exceed the limit of 8 MiB.
std::int64_t SizeOf(const Envelope& envelope) {
  return static_cast<std::int64_t>(envelope->message.body.len) + kEnvelopeOverhead;
}

}  // namespace

bool AmqpChannel::AddBinding(const std::string& queueName, const std::vector<std::string>& keyParts) {
  Binding binding{queueName, keyParts};
  const std::lock_guard lock(bindingLock);
  if (std::ranges::find(bindings, binding) != bindings.end()) return false;
  bindings.push_back(std::move(binding));
  return true;
}

bool AmqpChannel::RemoveBinding(const std::string& queueName, const std::vector<std::string>& keyParts) {
  const std::lock_guard lock(bindingLock);
  return std::erase(bindings, Binding{queueName, keyParts}) > 0;
}

std::vector<Binding> AmqpChannel::GetBindings() const {
  const std::lock_guard lock(bindingLock);
  return bindings;
}

void AmqpChannel::PushEnvelope(Envelope envelope) {
  if (abandoned) return;
  // Measured before the move, which leaves the pointer null.
  const std::int64_t size = SizeOf(envelope);
  envelopes.TryPush(std::move(envelope));
  backlogBytes += size;
}

Envelope AmqpChannel::PopEnvelope(std::chrono::milliseconds timeout) {
  Envelope envelope;
  envelopes.Pop(timeout, envelope);
  // fetch_sub returns the count from before the subtraction, so a pop that starts at or below the
  // limit wakes nobody.
  if (envelope && backlogBytes.fetch_sub(SizeOf(envelope)) > kBacklogLimit) AnnounceChange();
  return envelope;
}

void AmqpChannel::PushReturn(const ResetEvent& notice) {
  if (abandoned) return;
  returns.TryPush(notice);
  // Ends a PopEnvelope that is waiting; the notice is queued first, so the woken consumer can find
  // it.
  envelopes.TryPush(nullptr);
}

bool AmqpChannel::TryPopReturn(ResetEvent& notice) { return returns.Pop(std::chrono::milliseconds::zero(), notice); }

void AmqpChannel::Abandon() {
  abandoned = true;
  envelopes.TryPush(nullptr);
  AnnounceChange();
}

bool AmqpChannel::IsBackedUp() const { return backlogBytes > kBacklogLimit && !abandoned; }

void AmqpChannel::WaitForRoom(std::chrono::milliseconds timeout, const std::stop_token& stop) {
  std::unique_lock lock(changeLock);
  changed.wait_for(lock, stop, timeout, [this] { return !IsBackedUp(); });
}

void AmqpChannel::SetBound(bool isBound) {
  // Set before `bound`, so whoever sees the channel unbound also sees that it was. Nothing resets
  // it.
  if (!isBound) everUnbound = true;
  bound = isBound;
  AnnounceChange();
}

bool AmqpChannel::WaitUntilBound(std::chrono::steady_clock::time_point deadline, const std::stop_token& stop) {
  std::unique_lock lock(changeLock);
  return changed.wait_until(lock, stop, deadline, [this] { return IsBound(); });
}

void AmqpChannel::AnnounceChange() {
  // Without the lock, the notice could fall between a waiter's test of its condition and its
  // sleep, and be lost.
  const std::lock_guard lock(changeLock);
  changed.notify_all();
}

}  // namespace Quorvale::Corvane::MessageBus
