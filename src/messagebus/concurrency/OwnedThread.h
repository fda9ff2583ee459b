#pragma once

#include <chrono>
#include <memory>
#include <stop_token>
#include <thread>
#include <utility>

namespace Quorvale::Corvane::MessageBus {

/// Joins a thread and deletes it. The owner tells the thread to end first.
struct JoinAndDeleteThread {
  void operator()(std::thread* thread) const noexcept;
};

using OwnedThread = std::unique_ptr<std::thread, JoinAndDeleteThread>;

/// `body` must let no exception out: that would end the host's process.
template <class Body>
OwnedThread StartThread(Body body) {
  return OwnedThread(new std::thread(std::move(body)));
}

/// True when the whole time passed, false as soon as a stop is requested.
bool SleepUnlessStopped(std::chrono::milliseconds duration, const std::stop_token& stop);

}  // namespace Quorvale::Corvane::MessageBus
