/*
 * Checks how a message header gets its identifiers, routing key, flags and error fields, and how
 * messages built from a header use them. Some cases work on a MessageHeader alone; others go
 * through a small message class to compare the header's own accessors with those of the message,
 * since both read the same stored text. The last cases turn a request header into a GenericMessage
 * and that into a GenericResponse, and look at the routing, correlation and bytes that come out.
 */
#include <regex>

#include "foundation/errors/ErrorCodeRegistry.h"
#include "messagebus/model/GenericResponse.h"
#include "messagebus/model/MessageHeader.h"
#include "support/Expectations.h"

namespace Quorvale::Testing {
namespace {

using namespace Bus;

// The least that a concrete RoutedMessage needs. The body stays empty because the cases look at
// its headers alone.
class Note : public RoutedMessage {
 public:
  Note() : RoutedMessage("N", kJsonContentType, "S") {}
  MessageBody Serialize() const override { return {}; }
};

TEST(MessageHeader, ANewOneIsRoutedAndIdentifiedOnce) {
  MessageHeader header("N", kJsonContentType, "S");
  const std::string id = header.GetMessageId();
  // The form of a random UUID in lower case: the third group begins with 4 and the fourth with 8,
  // 9, a or b.
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  EXPECT_EQ(header.correlationId, id);
  EXPECT_EQ(header.timestamp.time_of_day().fractional_seconds(), 0);

  // Finalize must leave a correlation identifier alone that is already set. ToString cuts
  // identifiers to eight characters, so 0123456789 prints as 01234567.
  header.correlationId = "0123456789";
  header.SetOrigin("O");
  header.Finalize();
  EXPECT_EQ(header.ToString(),
            "Id=" + id.substr(0, 8) + " | Type=N | Routing=Corvane.S.N | Origin=O | Corr=01234567 | ");
  // An empty part is left out of the routing key together with its dot.
  EXPECT_EQ(MessageHeader("N", "", "").routingKey, "Corvane.N");
}

TEST(MessageHeader, KeepsAnIdentifierOnceSetAndReplacesAnEmptyOne) {
  MessageHeader header;
  EXPECT_EQ(header.ToString(), "Id= | Type= | Routing= | Origin= | Corr= | ");
  header.SetMessageId("abc");
  // With a message identifier set and no correlation identifier, Finalize keeps the first and
  // copies it to the second.
  header.Finalize();
  EXPECT_EQ(header.GetMessageId() + ' ' + header.correlationId, "abc abc");
  // An empty identifier counts as none, so a new one of 36 characters is made. The correlation
  // identifier of the first round stays, and the two then differ.
  header.SetMessageId("");
  header.Finalize();
  EXPECT_EQ(header.GetMessageId().size(), 36U);
  EXPECT_EQ(header.correlationId, "abc");
}

TEST(MessageHeader, ABooleanIsReadInFourSpellingsAndWrittenInTwo) {
  // Reading compares whole spellings and does not ignore case, so tRUE is false. An unknown text
  // gives false and no failure.
  const std::pair<const char*, bool> cases[] = {{"true", true}, {"True", true},  {"TRUE", true}, {"1", true},
                                                {"yes", false}, {"tRUE", false}, {"", false},    {"0", false}};
  for (const auto& [text, expected] : cases) {
    Note message;
    message.GetHeader().Set("IgnoreResponse", text);
    EXPECT_EQ(message.GetHeader().GetIgnoreResponse(), expected) << text;
    EXPECT_EQ(message.GetHeaderBool("IgnoreResponse"), expected) << text;
  }

  Note message;
  // A new message of this kind already carries the header, in lower case, whereas SetHeaderBool
  // writes True and False with a capital.
  EXPECT_EQ(message.GetHeader().Get("IgnoreResponse"), "true");
  EXPECT_FALSE(message.GetHeaderBool("Flag"));
  message.SetHeaderBool("Flag", true);
  message.SetHeaderBool("Other", false);
  EXPECT_EQ(message.GetHeader().Get("Flag") + message.GetHeader().Get("Other"), "TrueFalse");
  EXPECT_TRUE(message.GetHeaderBool("Flag"));
  // False is stored by taking the header away, not by writing a text.
  message.GetHeader().SetIgnoreResponse(false);
  EXPECT_FALSE(message.GetHeader().headers.contains("IgnoreResponse"));

  // An empty value still counts as present; hasValue tells it from an absent header.
  message.GetHeader().Set("Empty", "");
  EXPECT_EQ(message.GetOptionalHeader("Empty"), OptionalString(""));
  EXPECT_FALSE(message.GetOptionalHeader("Absent").hasValue);
}

TEST(MessageHeader, AnErrorTravelsInItsHeaders) {
  MessageHeader header;
  // Arguments take one header each, numbered from 0. Reading them back ends at the first empty
  // one, so a, empty, c returns a alone.
  header.SetError({ErrorCodeRegistry::Register("C", "N", "message"), "info", {"a", "", "c"}, true});
  EXPECT_THAT(header.headers, ElementsAre(Pair("ErrorArgs0", "a"), Pair("ErrorArgs1", ""), Pair("ErrorArgs2", "c"),
                                          Pair("ErrorCode", "C.N"), Pair("ErrorInfo", "info")));
  EXPECT_EQ(header.GetError().ToString(), "C.N: info");
  EXPECT_THAT(header.GetError().args, ElementsAre("a"));

  // A code that was not registered reads as Unknown, but the info text survives.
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
  // 4294967296 is UINT32_MAX + 1. It must throw and not wrap round to 0, which is also what an
  // absent tag gives.
  for (const char* text : {"4294967296", "abc", "-1"}) {
    header.Set("DeliveryTag", text);
    EXPECT_THROW(header.GetDeliveryTag(), std::bad_cast) << text;
  }
}

TEST(GenericResponse, GoesBackToTheRequesterAndEscapesTheName) {
  // Written without escapes, the quotes in this name would end the JSON string early and add a
  // field x to the object.
  MessageHeader request("R\",\"x\":\"", kJsonContentType, "S");
  request.SetReplyTo("Q");
  GenericResponse response(GenericMessage(request, nullptr, 0));
  // The reply address becomes the middle part of the routing key. The second response below has
  // none, and its key is one part shorter.
  EXPECT_EQ(response.GetHeader().routingKey, "Corvane.Q.GenericResponse");
  EXPECT_EQ(response.GetCorrelationId(), request.correlationId);
  EXPECT_EQ(response.Serialize().ToString(), R"({"RequestName":"R\",\"x\":\""})");
  EXPECT_FALSE(response.GetHeader().HasError());

  const MessageError error{ErrorCodeRegistry::Register("C", "Failed", "message"), "", {}, true};
  GenericResponse failure(GenericMessage(MessageHeader("R", kJsonContentType, "S"), nullptr, 0), error);
  EXPECT_EQ(failure.GetHeader().routingKey, "Corvane.GenericResponse");
  EXPECT_EQ(failure.GetHeader().Get("ErrorCode"), "C.Failed");
  // The text {"RequestName":"R"} has 19 characters, so the length counts no closing NUL.
  EXPECT_EQ(failure.Serialize().length, 19U);
}

TEST(GenericMessage, KeepsEveryByteOfItsBody) {
  EXPECT_EQ(GenericMessage(MessageHeader(), nullptr, 0).body.ToString(), "");
  // The NUL in the middle shows that the given length ends the body, not the first zero byte.
  const char bytes[] = {'a', '\0', 'b'};
  EXPECT_EQ(GenericMessage(MessageHeader(), bytes, sizeof bytes).body.ToString(), std::string(bytes, sizeof bytes));
}

}  // namespace
}  // namespace Quorvale::Testing
