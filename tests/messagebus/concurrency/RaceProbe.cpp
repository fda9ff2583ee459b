// Two threads change one number many times, one of them after a timed wait for the mutex. With "locked" the other
// holds the mutex too; with "racing" it does not. Under the thread sanitizer the first must pass without a report and
// the second must be reported, which shows that the sanitizer follows the mutex.

#include <chrono>
#include <string_view>
#include <thread>

#include "messagebus/concurrency/RecursiveTimedMutex.h"

int main(int argc, char** argv) {
  constexpr int kChanges = 1000;
  const bool racing = argc > 1 && std::string_view(argv[1]) == "racing";
  Quorvale::Corvane::MessageBus::RecursiveTimedMutex mutex;
  int number = 0;

  std::thread timed([&] {
    for (int change = 0; change < kChanges; ++change) {
      while (!mutex.try_lock_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(1))) continue;
      ++number;
      mutex.unlock();
    }
  });
  for (int change = 0; change < kChanges; ++change) {
    if (!racing) mutex.lock();
    ++number;
    if (!racing) mutex.unlock();
  }
  timed.join();
  return racing || number == 2 * kChanges ? 0 : 1;
}
