// What the input path does when memory runs out. The program has a failing operator new of its own, and a delivery
// that is never freed shows only to the leak check of a sanitizer build.

#include <amqp.h>

#include "messagebus/transport/AmqpConsumerConnection.h"
#include "messagebus/transport/WireFormat.h"
#include "support/AllocationFailure.h"
#include "support/BusFixture.h"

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

class OutOfMemoryInAPass : public BusFixture {};

TEST_F(OutOfMemoryInAPass, CostsTheLinkAndLeaksNoDelivery) {
  const auto manager = NewManager();
  const auto channel = manager->CreateConsumerChannel();
  const std::string queue = MakeShortId();
  manager->DeclareQueue(*channel, queue, false, true);
  manager->BindQueue(*channel, queue, {queue, "#"}, true);
  manager->GetConsumerConnection().StartConsuming();
  BarePeer peer(broker);
  const auto received = [&] {
    const Envelope envelope = channel->PopEnvelope(kPatience);
    return envelope ? std::string(ToView(envelope->message.body)) : "nothing";
  };
  peer.Send(queue, "Name", "before");
  ASSERT_EQ(received(), "before");

  {
    // The size of the holder of a delivery.
    const AllocationFailure failure(sizeof(amqp_envelope_t));
    peer.Send(queue, "Name", "during");
    ASSERT_TRUE(Eventually([&] { return failure.Happened(); }));
  }
  ASSERT_TRUE(channel->rebind.TryAcquire(kPatience)) << "the link comes back";
  EXPECT_TRUE(Logs(*manager, "Attempting to reconnect to AMQP..."));
  ASSERT_TRUE(Eventually([&] { return peer.ConsumerCount(queue) == 0; })) << "the broker lets the old link go";
  manager->DeclareQueue(*channel, queue, false, true);  // What the channel's consumer would do.
  manager->RebindAll(*channel, true);
  peer.Send(queue, "Name", "after");
  std::string body = received();
  if (body == "during") body = received();  // It may have come before the failure.
  EXPECT_EQ(body, "after");
}

}  // namespace
}  // namespace Quorvale::Testing
