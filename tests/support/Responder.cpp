/*
 * Serves one peer on a background thread and sorts its messages into those a handler answers and
 * those the test takes. Only that thread receives from the peer once it runs. The mutex covers the
 * handlers and the waiting messages, which both sides touch.
 */
#include "support/Responder.h"

#include <algorithm>
#include <stdexcept>

namespace Quorvale::Testing {
namespace {

auto TypeContains(const std::string& part) {
  return [&part](const WireMessage& message) { return message.type.find(part) != std::string::npos; };
}

}  // namespace

Responder::Responder(const Broker& broker, const std::vector<std::string>& bindingKeys) : broker(broker), peer(broker) {
  for (const std::string& key : bindingKeys) peer.Bind(key);
  // Starts after the bindings, since the peer allows one thread at a time.
  thread = std::jthread([this](const std::stop_token& stop) { Serve(stop); });
}

// Affects later messages only: those already waiting stay there for Take.
void Responder::On(const std::string& partOfType, Handler handler) {
  const std::lock_guard lock(mutex);
  handlers.erase(partOfType);
  if (handler) handlers.emplace(partOfType, std::move(handler));
}

WireMessage Responder::Take(const std::string& partOfType) {
  std::unique_lock lock(mutex);
  const auto isWanted = TypeContains(partOfType);
  if (!arrived.wait_for(lock, std::chrono::seconds(30), [&] { return std::ranges::any_of(waiting, isWanted); })) {
    throw std::runtime_error("No " + partOfType + " came.");
  }
  const auto found = std::ranges::find_if(waiting, isWanted);
  WireMessage message = std::move(*found);
  waiting.erase(found);
  return message;
}

std::size_t Responder::CountWaiting(const std::string& partOfType) {
  // A second peer sends the marker, as the first belongs to the thread. Messages are handled in
  // order, so once the marker is here, the earlier ones are too. A handler for "" would swallow it
  // and make Take throw.
  BarePeer(broker).Send(peer.Name(), "Marker", "");
  Take("Marker");
  const std::lock_guard lock(mutex);
  return static_cast<std::size_t>(std::ranges::count_if(waiting, TypeContains(partOfType)));
}

void Responder::Serve(const std::stop_token& stop) {
  try {
    while (!stop.stop_requested()) {
      if (auto message = peer.TryReceive(std::chrono::milliseconds(20))) Handle(std::move(*message));
    }
  } catch (const std::runtime_error&) {
    // A test that still needs answers fails for the lack of them.
  }
}

void Responder::Handle(WireMessage message) {
  std::unique_lock lock(mutex);
  // Handlers are tried in the order of their texts, so "" matches first and hides all others.
  const auto found =
      std::ranges::find_if(handlers, [&](const auto& entry) { return TypeContains(entry.first)(message); });
  if (found == handlers.end()) {
    waiting.push_back(std::move(message));
    arrived.notify_all();
    return;
  }
  // The copy stays valid if On removes the handler meanwhile, and without the lock the handler may
  // call On itself.
  const Handler handler = found->second;
  lock.unlock();
  handler(peer, message);
}

}  // namespace Quorvale::Testing
