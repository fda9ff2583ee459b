#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/BarePeer.h"

namespace Quorvale::Testing {

/// A bare peer with a thread of its own. A message goes to the first handler whose text its type contains; one without
/// a handler waits for the test to take it. The thread ends quietly when the broker goes away.
class Responder {
 public:
  using Handler = std::function<void(BarePeer&, const WireMessage&)>;

  Responder(const Broker& broker, const std::vector<std::string>& bindingKeys);

  /// A null handler removes the one that there is.
  void On(const std::string& partOfType, Handler handler);

  /// The oldest waiting message whose type contains the text. Throws when none comes.
  WireMessage Take(const std::string& partOfType);
  /// Waits until all that the broker has routed here so far has arrived, and counts.
  std::size_t CountWaiting(const std::string& partOfType);

 private:
  void Serve(const std::stop_token& stop);
  void Handle(WireMessage message);

  const Broker& broker;
  BarePeer peer;
  std::mutex mutex;  // Guards handlers and waiting.
  std::condition_variable arrived;
  std::map<std::string, Handler> handlers;
  std::deque<WireMessage> waiting;
  std::jthread thread;
};

}  // namespace Quorvale::Testing
