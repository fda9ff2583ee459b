#include <regex>

#include "foundation/errors/ErrorCodeRegistry.h"
#include "messagebus/model/GenericResponse.h"
#include "messagebus/model/MessageHeader.h"
#include "support/Expectations.h"

namespace Quorvale::Testing {
namespace {

using namespace Bus;

TEST(MessageHeader, ANewOneIsRoutedAndIdentifiedOnce) {
  MessageHeader header("N", kJsonContentType, "S");
  const std::string id = header.GetMessageId();
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  EXPECT_EQ(header.correlationId, id);
  EXPECT_EQ(header.timestamp.time_of_day().fractional_seconds(), 0);

  header.correlationId = "0123456789";
  header.SetOrigin("O");
  header.Finalize();
  EXPECT_EQ(header.ToString(),
            "Id=" + id.substr(0, 8) + " | Type=N | Routing=Corvane.S.N | Origin=O | Corr=01234567 | ");
  EXPECT_EQ(MessageHeader("N", "", "").routingKey, "Corvane.N");
}

TEST(MessageHeader, AnErrorTravelsInItsHeaders) {
  MessageHeader header;
  header.SetError({ErrorCodeRegistry::Register("C", "N", "message"), "info", {"a", "", "c"}, true});
  EXPECT_THAT(header.headers, ElementsAre(Pair("ErrorArgs0", "a"), Pair("ErrorArgs1", ""), Pair("ErrorArgs2", "c"),
                                          Pair("ErrorCode", "C.N"), Pair("ErrorInfo", "info")));
  EXPECT_EQ(header.GetError().ToString(), "C.N: info");
  EXPECT_THAT(header.GetError().args, ElementsAre("a"));

  header.Set("ErrorCode", "Not.Registered");
  EXPECT_EQ(header.GetError().ToString(), "Unknown: info");
  header.SetError({});
  EXPECT_FALSE(header.HasError());
}

TEST(MessageHeader, ADeliveryTagIsAnUnsigned32BitNumber) {
  MessageHeader header;
  EXPECT_EQ(header.GetDeliveryTag(), 0U);
  header.SetDeliveryTag(UINT32_MAX);
  EXPECT_EQ(header.GetDeliveryTag(), UINT32_MAX);
  for (const char* text : {"4294967296", "abc", "-1"}) {
    header.Set("DeliveryTag", text);
    EXPECT_THROW(header.GetDeliveryTag(), std::bad_cast) << text;
  }
}

TEST(GenericResponse, GoesBackToTheRequesterAndEscapesTheName) {
  MessageHeader request("R\",\"x\":\"", kJsonContentType, "S");
  request.SetReplyTo("Q");
  GenericResponse response(GenericMessage(request, nullptr, 0));
  EXPECT_EQ(response.GetHeader().routingKey, "Corvane.Q.GenericResponse");
  EXPECT_EQ(response.GetCorrelationId(), request.correlationId);
  EXPECT_EQ(response.Serialize().ToString(), R"({"RequestName":"R\",\"x\":\""})");
}

}  // namespace
}  // namespace Quorvale::Testing
