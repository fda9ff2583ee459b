#include "host/CallThread.h"

namespace Quorvale::StandIns {

CallThread& CallThread::OfThisThread() {
  thread_local CallThread instance;
  return instance;
}

CallThread::CallThread() : thread([this] { Serve(); }) {}

CallThread::~CallThread() {
  const std::lock_guard lock(mutex);
  stopping = true;
  changed.notify_one();
}

void CallThread::Run(const std::function<void()>& call) {
  std::unique_lock lock(mutex);
  pending = &call;
  lock.unlock();
  changed.notify_one();
  lock.lock();
  changed.wait(lock, [this] { return pending == nullptr; });
}

void CallThread::Serve() {
  while (true) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return pending != nullptr || stopping; });
    if (stopping) return;
    const std::function<void()>& call = *pending;
    lock.unlock();
    call();
    lock.lock();
    pending = nullptr;
    lock.unlock();
    changed.notify_one();
  }
}

}  // namespace Quorvale::StandIns
