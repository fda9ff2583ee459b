// What the input path does when memory runs out. The program has a failing operator new of its own.

#include <amqp.h>

#include "messagebus/transport/AmqpChannel.h"
#include "support/AllocationFailure.h"
#include "support/Expectations.h"

namespace Quorvale::Testing {
namespace {

using namespace Bus;

constexpr int kMostPushesBeforeAnAllocation = 1000;

TEST(OutOfMemory, AFailedPushIsNeitherKeptNorCounted) {
  AmqpChannel channel(1);
  amqp_envelope_t large{};
  large.message.body.len = std::size_t{9} << 20;  // On its own more than a backlog.
  const Envelope envelope(&large, [](const amqp_envelope_t*) {});

  int kept = 0;
  {
    const AllocationFailure failure;
    // The queue allocates now and then; the push that needs it is the one that fails.
    for (int push = 0; push < kMostPushesBeforeAnAllocation && !failure.Happened(); ++push) {
      try {
        channel.PushEnvelope(envelope);
        ++kept;
      } catch (const std::bad_alloc&) {
      }
    }
    ASSERT_TRUE(failure.Happened());
  }
  while (channel.PopEnvelope(0ms)) --kept;
  EXPECT_EQ(kept, 0);
  EXPECT_FALSE(channel.IsBackedUp());
}

}  // namespace
}  // namespace Quorvale::Testing
