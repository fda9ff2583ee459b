/*
 * Tests the semaphore, queues, map, mutex and thread owner that threads of the message bus share.
 * Blocking calls run in std::async or in an owned thread, so the test thread can release, push or
 * stop while they wait. Time limits come in two kinds: short ones that must run out, and an hour
 * where the waiter has to be woken long before. Results are read after the future or the thread
 * has been joined, which makes plain local variables sufficient.
 */
#include <future>
#include <numeric>

#include "messagebus/concurrency/BlockingCollection.h"
#include "messagebus/concurrency/OwnedThread.h"
#include "messagebus/concurrency/RecursiveTimedMutex.h"
#include "messagebus/concurrency/ThreadSafeMap.h"
#include "support/Expectations.h"

namespace Quorvale::Testing {
namespace {

using namespace Bus;

TEST(CountingSemaphore, GivesEachCountOnceAndWaitsOutItsTime) {
  CountingSemaphore semaphore;
  EXPECT_FALSE(semaphore.TryAcquire(0ms));
  semaphore.Release();
  semaphore.Release();
  semaphore.Acquire();
  // Two releases allow two takings, and this is the second, so even the longest wait returns at
  // once. The third taking finds no count and must use up its time.
  EXPECT_TRUE(semaphore.TryAcquire(std::chrono::milliseconds(UINT32_MAX)));
  EXPECT_GE(TimeOf([&] { EXPECT_FALSE(semaphore.TryAcquire(50ms)); }), 40ms);
}

TEST(SharedQueue, AnErrorComesAfterTheItemsAndOnlyOnce) {
  SharedQueue<int> queue;
  queue.TryPush(1);
  // The error is set between the two items, yet the item pushed after it is still handed out
  // first.
  queue.SetError("broken");
  queue.TryPush(2);
  int item = 0;
  EXPECT_TRUE(queue.Pop(0ms, item) && item == 1);
  EXPECT_TRUE(queue.Pop(0ms, item) && item == 2);
  EXPECT_EQ(FailureOf([&] { queue.Pop(0ms, item); }), "-251015 broken");
  // The error was used up by the throw, so an empty queue reports a plain time-out again.
  EXPECT_FALSE(queue.Pop(0ms, item));
  // An empty text still counts as an error.
  queue.SetError("");
  EXPECT_EQ(FailureOf([&] { queue.Pop(0ms, item); }), "-251015 ");
}

TEST(SharedQueue, AWaitingPopperWakesAtThePushNotAtItsTimeOut) {
  SharedQueue<int> queue;
  auto popped = std::async(std::launch::async, [&] {
    int item = 0;
    return queue.Pop(1h, item) ? item : 0;
  });
  std::this_thread::sleep_for(20ms);  // Most likely the popper waits by now; if not, the test proves less.
  queue.TryPush(7);
  ASSERT_EQ(popped.wait_for(kPatience), std::future_status::ready);
  EXPECT_EQ(popped.get(), 7);
}

TEST(BlockingCollection, ConcurrentTakersGetEveryItemOnceAndInOrder) {
  constexpr int kEach = 2000;
  BlockingCollection<int> collection(1);
  const auto take = [&] {
    std::vector<int> taken(kEach);
    std::ranges::generate(taken, [&] { return collection.Take(); });
    EXPECT_TRUE(std::ranges::is_sorted(taken));
    return std::accumulate(taken.begin(), taken.end(), 0);
  };
  auto first = std::async(std::launch::async, take);
  auto second = std::async(std::launch::async, take);
  for (int item = 1; item <= 2 * kEach; ++item) collection.Add(item);
  // The numbers 1 to 4000 add up to 2000 * 4001 = 8002000. A lost or repeated item would shift the
  // sum.
  EXPECT_EQ(first.get() + second.get(), kEach * (2 * kEach + 1));
}

TEST(ThreadSafeMap, KeepsTheFirstValueUnlessSetAndRemovesAValueOnlyIfItStillMatches) {
  ThreadSafeMap<std::string, int> map;
  EXPECT_TRUE(map.AddIfAbsent("b", 1));
  EXPECT_FALSE(map.AddIfAbsent("b", 2));
  map.Set("a", 3);
  map.Set("a", 4);
  map.Set("A", 5);
  // The keys come in byte order, not in the order of insertion, and keys that differ in case are
  // separate.
  EXPECT_THAT(map.GetKeys(), ElementsAre("A", "a", "b"));
  EXPECT_EQ(map.Get("a"), 4);

  int value = 0;
  EXPECT_TRUE(map.TryGetAndRemove("b", value));
  EXPECT_FALSE(map.TryGetAndRemove("b", value) || map.TryGet("b", value) || map.Contains("b"));
  // The failed lookups after the removal have left the variable as it was.
  EXPECT_EQ(value, 1);
  EXPECT_EQ(FailureOf([&] { map.Get("b"); }), "-251038 Key not found.");

  // RemoveIf asks this about the value held at the time of the call, so a value replaced in the
  // meantime is not removed by mistake.
  const auto isThree = [](int current) { return current == 3; };
  map.RemoveIf("a", isThree);
  map.RemoveIf("absent", isThree);
  EXPECT_TRUE(map.Contains("a")) << "it holds 4 by now";
  map.Set("a", 3);
  map.RemoveIf("a", isThree);
  EXPECT_THAT(map.GetKeys(), ElementsAre("A"));
}

TEST(RecursiveTimedMutex, ItsHolderTakesItAgainAndOthersWaitUntilItIsFreeOrTheirTimeIsUp) {
  using Clock = std::chrono::steady_clock;
  RecursiveTimedMutex mutex;
  // Another thread tries, and gives back what it took.
  const auto elsewhere = [&mutex](std::function<bool()> attempt) {
    // The attempt needs a thread of its own, because the holder's thread would simply take the
    // mutex again. The unlock happens there too, since a mutex must be released by the thread that
    // took it.
    return std::async(std::launch::async, [&mutex, attempt] {
      const bool taken = attempt();
      if (taken) mutex.unlock();
      return taken;
    });
  };
  const auto tryLock = [&mutex] { return mutex.try_lock(); };

  mutex.lock();
  EXPECT_TRUE(mutex.try_lock());
  EXPECT_TRUE(mutex.try_lock_until(Clock::now() - 1s)) << "its holder takes it whatever the time";
  EXPECT_FALSE(elsewhere(tryLock).get());
  EXPECT_GE(
      TimeOf([&] { EXPECT_FALSE(elsewhere([&mutex] { return mutex.try_lock_until(Clock::now() + 50ms); }).get()); }),
      50ms);
  // Three takings are open here: lock, try_lock and try_lock_until. Two releases leave one, so
  // other threads are still kept out.
  mutex.unlock();
  mutex.unlock();
  EXPECT_FALSE(elsewhere(tryLock).get()) << "until it has given back every taking";

  auto timed = elsewhere([&mutex] { return mutex.try_lock_until(Clock::now() + 1h); });
  auto untimed = elsewhere([&mutex] {
    mutex.lock();
    return true;
  });
  ASSERT_EQ(timed.wait_for(100ms), std::future_status::timeout);
  // The last release frees the mutex for one waiter, whose own unlock then has to let the other
  // in.
  mutex.unlock();
  ASSERT_EQ(timed.wait_for(kPatience), std::future_status::ready) << "woken by the release";
  EXPECT_TRUE(timed.get());
  EXPECT_TRUE(untimed.get());
  EXPECT_TRUE(elsewhere(tryLock).get());
}

TEST(OwnedThread, AStopEndsASleepAndTheOwnerJoins) {
  std::stop_source stop;
  EXPECT_TRUE(SleepUnlessStopped(1ms, stop.get_token()));
  bool sleptThrough = true;
  OwnedThread thread = StartThread([&] { sleptThrough = SleepUnlessStopped(1h, stop.get_token()); });
  stop.request_stop();
  // Resetting the owner joins the thread, so the flag can be read without a race. The stop may
  // come before the sleep has begun; the result must be false then as well.
  thread.reset();
  EXPECT_FALSE(sleptThrough);
}

}  // namespace
}  // namespace Quorvale::Testing
