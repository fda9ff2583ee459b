#include <iostream>
#include <mutex>
#include <streambuf>

#include "messagebus/transport/AmqpConsumer.h"
#include "support/BusFixture.h"

namespace Quorvale::Testing {
namespace {

using namespace Bus;

/// Takes the place of the standard output for its lifetime and keeps what any thread writes there.
class CapturedOutput : public std::streambuf {
 public:
  CapturedOutput() : saved(std::cout.rdbuf(this)) {}
  ~CapturedOutput() override { std::cout.rdbuf(saved); }

  std::string Text() const {
    const std::lock_guard lock(mutex);
    return text;
  }

 protected:
  int_type overflow(int_type character) override {
    if (traits_type::eq_int_type(character, traits_type::eof())) return traits_type::not_eof(character);
    const char byte = traits_type::to_char_type(character);
    return xsputn(&byte, 1) == 1 ? character : traits_type::eof();
  }
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    const std::lock_guard lock(mutex);
    text.append(bytes, static_cast<std::size_t>(count));
    return count;
  }

 private:
  std::streambuf* const saved;
  mutable std::mutex mutex;  // Guards text.
  std::string text;
};

/// Keeps the names of the messages that it gets, and throws for those named "Bad".
class Receiver : public Interfaces::IMessageSubscriberReceiveCallback {
 public:
  void OnMessage(std::shared_ptr<GenericMessage> message) override {
    if (message->header.type == "Bad") throw std::runtime_error("bad");
    names.TryPush(message->header.type);
  }
  void OnReturned(const ResetEvent&) override {}

  std::string Take() {
    std::string name;
    return names.Pop(kPatience, name) ? name : "nothing";
  }

 private:
  SharedQueue<std::string> names;
};

class Consumer : public BusFixture {
 protected:
  /// Bound to its own queue and started.
  std::unique_ptr<AmqpConsumer> NewConsumer(std::shared_ptr<Interfaces::IMessageSubscriberReceiveCallback> handler) {
    AmqpConsumerSettings settings(queue, std::move(handler));
    settings.manager = manager;
    auto consumer = std::make_unique<AmqpConsumer>(settings);
    consumer->Bind({queue, "#"});
    consumer->Start();
    return consumer;
  }

  const std::shared_ptr<AmqpConnectionManager> manager = NewManager();
  const std::string queue = MakeShortId();
  BarePeer peer{broker};
};

TEST_F(Consumer, AFailedHandlerHasTheQueueBoundOnceMoreAndTheNextDeliveryIsHandled) {
  const auto receiver = std::make_shared<Receiver>();
  const auto consumer = NewConsumer(receiver);
  EXPECT_EQ(peer.ConsumerCount(queue), 1U);
  peer.Send(queue, "Bad", "");
  EXPECT_TRUE(Logs(*manager, "Caught exception in message handling thread: bad"));
  // Each pass of binding adds one more consumer on the broker.
  EXPECT_TRUE(Eventually([&] { return peer.ConsumerCount(queue) == 2; }));
  peer.Send(queue, "Good", "");
  EXPECT_EQ(receiver->Take(), "Good");
}

TEST_F(Consumer, EachDeliveryWithoutAHandlerOrALoggerIsReportedOnTheStandardOutput) {
  const CapturedOutput output;
  const auto consumer = NewConsumer(nullptr);
  for (int count = 0; count < 2; ++count) peer.Send(queue, "Stray", "");
  const std::string line = "No callback defined, and no tracelogger!\n";
  EXPECT_TRUE(Eventually([&] { return output.Text() == line + line; })) << output.Text();
}

}  // namespace
}  // namespace Quorvale::Testing
