#include "messagebus/transport/WireFormat.h"
#include "support/BusFixture.h"

namespace Quorvale::Testing {
namespace {

using namespace Bus;
using WireFormat = BusFixture;

TEST_F(WireFormat, AMessageLeavesWithExactlyTheseProperties) {
  BarePeer peer(broker);
  const auto service = NewService(NewManager());
  TextMessage message(peer.Name(), "Name", std::string("a\0b", 3));
  message.GetHeader().Set("Cut", std::string("at\0nul", 6));
  service->Publish(message);

  const WireMessage sent = peer.Receive();
  const std::string id = message.GetHeader().GetMessageId();
  EXPECT_EQ(sent.routingKey, "Corvane." + peer.Name() + ".Name");
  EXPECT_EQ(sent.flags, 0x8000U | 0x2000U | 0x0400U | 0x0040U | 0x0020U);
  EXPECT_EQ(sent.type + ' ' + sent.contentType + ' ' + sent.correlationId, "Name application/json " + id);
  EXPECT_EQ(sent.headers, (Headers{{"Cut", "at"},
                                   {"IgnoreResponse", "true"},
                                   {"MessageId", id},
                                   {"Origin", "LUMOServer_fed"},
                                   {"ReplyTo", service->GetQueueName()}}));
  EXPECT_LT(std::abs(static_cast<std::time_t>(sent.timestamp) - std::time(nullptr)), kPatience.count());
  EXPECT_EQ(sent.body, message.text);

  message.GetHeader().Set("Persistent", "false");
  message.GetHeader().SetReplyTo("elsewhere");
  service->Publish(message);
  const WireMessage again = peer.Receive();
  EXPECT_EQ(again.deliveryMode, 2);
  EXPECT_EQ(again.Header("ReplyTo") + again.Header("MessageId"), "elsewhere" + id);
}

TEST_F(WireFormat, AMessageArrivesWithWhatItsSenderReallySent) {
  BarePeer peer(broker);
  const auto service = NewService(NewManager());
  const auto inbox = std::make_shared<Inbox>();
  service->defaultBroadcastCallback.Set(inbox);
  const std::string key = "Corvane." + service->GetQueueName() + ".x.y";

  const auto text = amqp_cstring_bytes;
  amqp_table_entry_t entries[] = {
      {text("Text"), {'S', {.bytes = text("text")}}},
      {text("Bytes"), {'x', {.bytes = text("bytes")}}},
      {text("Small"), {'b', {.i8 = -5}}},
      {text("Int"), {'I', {.i32 = 70000}}},
      {text("Long"), {'l', {.i64 = -5000000000}}},
      {text("Bool"), {'t', {.boolean = 1}}},
      {text("Double"), {'d', {.f64 = 1.5}}},
      {text("Table"), {'F', {.table = amqp_empty_table}}},
      {text("Void"), {'V', {}}},
  };
  amqp_basic_properties_t properties{};
  properties._flags = AMQP_BASIC_HEADERS_FLAG | AMQP_BASIC_DELIVERY_MODE_FLAG | AMQP_BASIC_TIMESTAMP_FLAG |
                      AMQP_BASIC_TYPE_FLAG | AMQP_BASIC_CONTENT_TYPE_FLAG;
  properties.headers = {std::size(entries), entries};
  properties.delivery_mode = 2;
  properties.timestamp = 1'000'000'000;
  properties.type = text("Name");
  properties.content_type = text("text/plain");
  peer.Publish(key, &properties, "body");
  peer.Publish(key, nullptr, "");

  const auto full = inbox->Take();
  EXPECT_EQ(Headers(full->header.headers.begin(), full->header.headers.end()), (Headers{{"Bool", "true"},
                                                                                        {"Bytes", "bytes"},
                                                                                        {"ConsumerTag", ""},
                                                                                        {"DeliveryTag", "1"},
                                                                                        {"Int", "70000"},
                                                                                        {"Long", "-5000000000"},
                                                                                        {"Persistent", "true"},
                                                                                        {"Small", "-5"},
                                                                                        {"Text", "text"}}));
  EXPECT_EQ(full->header.type + ' ' + full->header.contentType + ' ' + full->body.ToString(), "Name text/plain body");
  EXPECT_EQ(full->header.routingKey, key);
  EXPECT_EQ(DateTimeToString(full->header.timestamp), "1970-01-12T13:46:40Z");

  const auto bare = inbox->Take();
  EXPECT_EQ(bare->header.type + bare->header.contentType + bare->header.correlationId + bare->body.ToString(), "");
  EXPECT_EQ(bare->header.Get("Persistent"), "false");
  EXPECT_EQ(DateTimeToString(bare->header.timestamp), "1970-01-01T00:00:00Z");
}

TEST(AmqpReply, ALibraryFailureIsDescribedWithItsStatus) {
  EXPECT_EQ(DescribeReply({AMQP_RESPONSE_LIBRARY_EXCEPTION, {}, AMQP_STATUS_TIMEOUT}),
            "AMQP Client Error Code: -13. Description: request timed out");
}

}  // namespace
}  // namespace Quorvale::Testing
