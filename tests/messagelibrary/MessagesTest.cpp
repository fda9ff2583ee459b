/*
 * Pins the exact wire form of the messages and what their parsing constructors accept, default or
 * refuse. Outgoing messages go through Sent, which flattens route, one-way mark and body into one
 * string, so a single comparison covers all three. Incoming bodies go through ExpectParsed, which
 * builds a message from the text and compares either its rewritten body or its failure. The last
 * two tests turn to headers: packets keep their fields there and leave the payload alone, and a
 * parsed message keeps the header it came with. The tests share no state and can run in any order.
 */
#include <boost/lexical_cast/bad_lexical_cast.hpp>

#include "messagebus/model/GenericMessage.h"
#include "messagelibrary/FileIngestionMessages.h"
#include "messagelibrary/NotificationMessages.h"
#include "support/Expectations.h"
#include "tracelogging/TraceLoggerMessages.h"

namespace Quorvale::Testing {
namespace {

using namespace Corvane::CorvaneMessageLibrary::TraceLoggerMessages;
using namespace Corvane::FileIngestion::FileIngestionMessages;
using namespace LUMO::Processing::MessageLibrary;
using namespace LUMO_ConfigurationMessages;
using namespace LUMO_NotificationMessages;
using namespace LUMO_VNNodeAgentServiceMessages;
using Cases = std::initializer_list<std::pair<std::string, std::string>>;

// The routing key, "one-way" if the message asks not to be answered, and the body.
std::string Sent(Bus::MessageBase&& message) {
  const Bus::MessageHeader& header = message.GetHeader();
  // The dot makes the type a whole last segment of the route: "Corvane.Q.T" passes for type "T",
  // while "Corvane.QT" does not.
  EXPECT_TRUE(header.routingKey.ends_with('.' + header.type));
  EXPECT_EQ(header.contentType, "application/json");
  // The mark sits between two spaces, so an expected text reads "route body" or "route one-way
  // body".
  return header.routingKey + (header.GetIgnoreResponse() ? " one-way " : " ") + message.Serialize().ToString();
}

// Each body is parsed, and either written again or refused with a code and a text.
template <class Message>
void ExpectParsed(Cases cases) {
  for (const auto& [body, expected] : cases) {
    std::string written;
    // The init-capture gives the lambda a plain reference, because not every compiler lets a
    // lambda capture a structured binding implicitly.
    const std::string failure =
        FailureOf([&, &body = body] { written = Message({}, Bus::MessageBody(body)).Serialize().ToString(); });
    // The text stays empty only if the constructor or Serialize threw, as even a message without
    // fields is written as {}. The failure then takes its place, so one expected column serves
    // both outcomes.
    EXPECT_EQ(written.empty() ? failure : written, expected) << body;
  }
}

// Stands for a received message of which only the reply queue matters. Packets and acknowledgments
// built from it take the middle part of their route from that queue.
Bus::GenericMessage From(const std::string& queue) {
  Bus::MessageHeader header;
  header.SetReplyTo(queue);
  return {header, {}};
}

// The cases pair a value that is not set with one that is set but empty, since the two must stay
// apart: the first is written as null, the second as "", {} or [].
TEST(Messages, WhatIsSentHasItsExactRouteAndBody) {
  // The json argument is text that happens to hold JSON, so it travels as a string with its quotes
  // escaped and is not nested as an object.
  EXPECT_EQ(
      Sent(LUMO_ConfigurationFederationWebServiceRequest("U", "GET", StringMap{{"fed_uuid", "F"}},
                                                         ConfigurationOperation::GetHierarchy, "F", R"({"a":1})", "N")),
      "Corvane.LUMO_Configuration.LUMO_ConfigurationFederationWebServiceRequest "
      R"({"url":"U","httpMethod":"GET","webParameters":{"fed_uuid":"F"},"operationId":"GetHierarchy",)"
      R"("environmentId":"F","json":"{\"a\":1}","user":"N"})");
  // An operation number without a name, here 9, is written as an empty string, whereas the strings
  // and the map that are not set become null.
  EXPECT_EQ(
      Sent(LUMO_VNNodeAgentServiceFederationWebServiceRequest({}, {}, {}, VNNodeAgentServiceOperation{9}, {}, {}, {})),
      "Corvane.LUMO_VNNodeAgentService.LUMO_VNNodeAgentServiceFederationWebServiceRequest "
      R"({"url":null,"httpMethod":null,"webParameters":null,"operationId":"","environmentId":null,"json":null,"user":null})");
  EXPECT_EQ(Sent(LUMO_VNNodeAgentServiceFederationWebServiceRequest(
                "", "", StringMap(), VNNodeAgentServiceOperation::Ping, "", "q\"\\\n\x01\x7f/\xc3\xa9", "")),
            "Corvane.LUMO_VNNodeAgentService.LUMO_VNNodeAgentServiceFederationWebServiceRequest "
            R"({"url":"","httpMethod":"","webParameters":{},"operationId":"Ping","environmentId":"",)"
            R"("json":"q\"\\\n\u0001\u007f/é","user":""})");
  // Either order of the two entries is accepted, so the test does not depend on how StringMap
  // iterates. The value of "b" is not set and is written as null, but its key is kept.
  EXPECT_THAT(
      Sent(LUMO_NotificationFederationWebServiceRequest("U", "GET", StringMap{{"a", "1"}, {"b", {}}},
                                                        NotificationOperation::DeleteNotifications, "", "", "")),
      testing::AnyOf(HasSubstr(R"("webParameters":{"a":"1","b":null},"operationId":"DeleteNotifications")"),
                     HasSubstr(R"("webParameters":{"b":null,"a":"1"},"operationId":"DeleteNotifications")")));
  // Number 20 still has a name, while 21 and -1 lie outside the names and give empty texts. For {}
  // the text form is empty as well, but the JSON form is null.
  EXPECT_EQ(ConfigurationOperationToString(ConfigurationOperation{20}) + '|' +
                ConfigurationOperationToString(ConfigurationOperation{21}) + '|' +
                VNNodeAgentServiceOperationToString(VNNodeAgentServiceOperation{-1}) + '|' +
                VNNodeAgentServiceOperationToString({}) + '|' + ConfigurationOperationToJson({}),
            "DiscardChanges||||null");
  EXPECT_EQ(Sent(LUMO_NotificationSubscribeRequest(NotificationComponent::Kestova)),
            R"(Corvane.LUMO_Notification.LUMO_NotificationSubscribeRequest {"component":"Kestova"})");
  // The joined result is null followed by two quotes: no component at all, then a component
  // without a name.
  EXPECT_EQ(NotificationComponentToJson({}) + NotificationComponentToJson(NotificationComponent{-1}), "null\"\"");
  // The same difference seen in a whole request: an absent component is null, and the unnamed
  // number 6 is an empty string.
  EXPECT_EQ(Sent(LUMO_NotificationSubscribeRequest({})) + ' ' +
                Sent(LUMO_NotificationSubscribeRequest(NotificationComponent{6})),
            R"(Corvane.LUMO_Notification.LUMO_NotificationSubscribeRequest {"component":null} )"
            R"(Corvane.LUMO_Notification.LUMO_NotificationSubscribeRequest {"component":""})");
  // Unsubscribing is one-way, so its sender gets no answer, unlike the subscribe request above,
  // whose route carries no mark.
  EXPECT_EQ(Sent(LUMO_NotificationUnsubscribeRoutedMessage({})),
            R"(Corvane.LUMO_Notification.LUMO_NotificationUnsubscribeRoutedMessage one-way {"subscriptionId":null})");
  EXPECT_EQ(Sent(LUMO_NotificationUnsubscribeRoutedMessage("a\"b")),
            R"(Corvane.LUMO_Notification.LUMO_NotificationUnsubscribeRoutedMessage one-way {"subscriptionId":"a\"b"})");

  EXPECT_EQ(Sent(FileSendRequest({}, false, {})),
            R"(Corvane.FileIngestion.FileSendRequest {"properties":null,"notifyComplete":false,"id":null})");
  EXPECT_EQ(Sent(FileSendRequest(StringMap(), true, "x")),
            R"(Corvane.FileIngestion.FileSendRequest {"properties":{},"notifyComplete":true,"id":"x"})");
  EXPECT_EQ(Sent(FileReceiveRequest("F", 5)),
            R"(Corvane.FileIngestion.FileReceiveRequest {"id":"F","maxPacketSize":5})");
  EXPECT_EQ(Sent(FileDeleteRoutedMessage(StringList{"F"})),
            R"(Corvane.FileIngestion.FileDeleteRoutedMessage one-way {"ids":["F"]})");
  // An absent list and an empty one must not collapse into each other: the first gives null, the
  // second [].
  EXPECT_EQ(Sent(FileDeleteRoutedMessage({})) + ' ' + Sent(FileDeleteRoutedMessage(StringList())),
            R"(Corvane.FileIngestion.FileDeleteRoutedMessage one-way {"ids":null} )"
            R"(Corvane.FileIngestion.FileDeleteRoutedMessage one-way {"ids":[]})");
  // The route leads to "Q", the reply queue of the message being acknowledged, and not to a fixed
  // service name as in the file requests above.
  EXPECT_EQ(
      Sent(FileReceivePacketAcknowledgmentRoutedMessage(From("Q"), "R", true)),
      R"(Corvane.Q.FileReceivePacketAcknowledgmentRoutedMessage one-way {"receiveId":"R","stopSendingPackets":true})");

  // A message without fields still has a body, the empty object.
  EXPECT_EQ(Sent(TraceLoggerBroadcastTracePointsRoutedMessage()),
            "Corvane.TraceLogger.TraceLoggerBroadcastTracePointsRoutedMessage one-way {}");
  EXPECT_EQ(Sent(TraceLoggerRegisterTracePointRoutedMessage("A.B")),
            R"(Corvane.TraceLogger.TraceLoggerRegisterTracePointRoutedMessage one-way {"tracePointName":"A.B"})");
  EXPECT_EQ(Sent(TraceLoggerRegisterTracePointRoutedMessage({})) + ' ' +
                Sent(TraceLoggerStoreEntriesRoutedMessage(TraceLogEntries())) + ' ' +
                Sent(TraceLoggerStoreEntriesRoutedMessage({})),
            R"(Corvane.TraceLogger.TraceLoggerRegisterTracePointRoutedMessage one-way {"tracePointName":null} )"
            R"(Corvane.TraceLogger.TraceLoggerStoreEntriesRoutedMessage one-way {"entries":[]} )"
            R"(Corvane.TraceLogger.TraceLoggerStoreEntriesRoutedMessage one-way {"entries":null})");
  // 1500 microseconds after the epoch are 0.0015 seconds, written with six decimals as .001500.
  // The line break in the text must come out escaped.
  const TraceLogEntry entry{"M", DateTimeFromUnixTime(1500us), {}, "a\nb", TraceLogEntryType::ERROR, true};
  // The second entry is a default one. It becomes null but keeps its place in the list, so
  // positions do not shift.
  EXPECT_EQ(Sent(TraceLoggerStoreEntriesRoutedMessage(TraceLogEntries{entry, {}})),
            R"(Corvane.TraceLogger.TraceLoggerStoreEntriesRoutedMessage one-way {"entries":[{"moduleName":"M",)"
            R"("timestamp":"1970-01-01T00:00:00.001500Z","tracePointName":null,"text":"a\nb","type":"ERROR"},null]})");
}

// Failures name the member that could not be read, or the message type when the body as a whole is
// not JSON. Members that are unknown or spelled in another case are ignored.
TEST(Messages, AResponseIsReadMemberByMemberAndNamesWhatFailed) {
  // Expected whenever the body is valid JSON but offers no member to read. That includes a root
  // that is a text, a number, an array or null: such a root is not refused and just leaves the
  // defaults, 0 and null.
  const std::string empty = R"({"httpStatusCode":0,"json":null})";
  // Expected for a body that is empty or has something after its first value. White space around
  // the value is allowed. A zero byte ends the text, so "{}" with a zero byte and "x" behind it is
  // read as {}, whereas "{}x" is refused.
  const std::string notJson = "-251005 Failed to parse: LUMO_NotificationFederationWebServiceResponse";
  // The status may be a number or a text holding one, and 200.0 and 2e2 count as 200 because they
  // are whole. 200.5 is refused, and so is 2147483648, one above the largest 32-bit value. A
  // missing status leaves 0, but an explicit null is a failure. When both members are wrong,
  // httpStatusCode is reported even though json stands first in the body, so the order of the text
  // does not decide. The case with a zero byte passes its length, or the string would end at that
  // byte.
  ExpectParsed<LUMO_NotificationFederationWebServiceResponse>({
      {R"( {"json":"{\"x\":1}","httpStatusCode":"404","other":[]} )", R"({"httpStatusCode":404,"json":"{\"x\":1}"})"},
      {" \t\r\n{\"httpStatusCode\":200.0}\r\n\t ", R"({"httpStatusCode":200,"json":null})"},
      {R"({"httpStatusCode":2e2})", R"({"httpStatusCode":200,"json":null})"},
      {R"({"httpStatusCode":2147483647})", R"({"httpStatusCode":2147483647,"json":null})"},
      {R"({"httpStatusCode":-1})", R"({"httpStatusCode":-1,"json":null})"},
      {R"({"httpStatusCode":null})", "-251005 Failed to parse: httpStatusCode"},
      {R"({"httpStatusCode":200.5})", "-251005 Failed to parse: httpStatusCode"},
      {R"({"httpStatusCode":2147483648})", "-251005 Failed to parse: httpStatusCode"},
      {R"({"httpStatusCode":true})", "-251005 Failed to parse: httpStatusCode"},
      {R"({"httpStatusCode":200,"json":{"x":1}})", "-251005 Failed to parse: json"},
      {R"("text")", empty},
      {"5", empty},
      {R"({"JSON":"x"})", empty},
      {"[1]", empty},
      {"null", empty},
      {std::string("{}\0x", 4), empty},
      {R"({"json":5,"httpStatusCode":"abc"})", "-251005 Failed to parse: httpStatusCode"},
      {R"({"json":{}})", "-251005 Failed to parse: json"},
      {"", notJson},
      {"{} {}", notJson},
      {"{}x", notJson},
  });
  ExpectParsed<LUMO_VNNodeAgentServiceFederationWebServiceResponse>(
      {{"", "-251005 Failed to parse: LUMO_VNNodeAgentServiceFederationWebServiceResponse"}});
  ExpectParsed<LUMO_ConfigurationFederationWebServiceResponse>(
      {{"", "-251005 Failed to parse: LUMO_ConfigurationFederationWebServiceResponse"}});
  // Only the exact spelling counts: "SubscriptionId" is skipped and the null of "subscriptionId"
  // is taken. Null is a valid value for a string member, unlike for a number, while 42 is not
  // turned into text.
  ExpectParsed<LUMO_NotificationSubscribeResponse>(
      {{R"({"subscriptionId":"a"})", R"({"subscriptionId":"a"})"},
       {R"({"SubscriptionId":"a","subscriptionId":null})", R"({"subscriptionId":null})"},
       {R"({"subscriptionId":42})", "-251005 Failed to parse: subscriptionId"},
       {"{", "-251005 Failed to parse: LUMO_NotificationSubscribeResponse"}});
  // An array as root gives a message without json. An object inside json is refused, because the
  // member has to be a string.
  ExpectParsed<LUMO_NotificationWebSocketCommunicatorRoutedMessage>(
      {{R"({"json":"{\"id\":1}"})", R"({"json":"{\"id\":1}"})"},
       {"[1,2]", R"({"json":null})"},
       {R"({"json":{"id":1}})", "-251005 Failed to parse: json"},
       {"", "-251005 Failed to parse: LUMO_NotificationWebSocketCommunicatorRoutedMessage"}});
  ExpectParsed<FileSendResponse>({{"[]", R"({"id":null})"},
                                  {R"({"id":1})", "-251005 Failed to parse: id"},
                                  {"id", "-251005 Failed to parse: FileSendResponse"}});
  // The packet number is accepted as the text "7" and written back as the number 7. The members
  // come out in the message's own order, not in the order they arrived.
  ExpectParsed<FileReceiveCompleteRoutedMessage>(
      {{R"({"packetNumber":"7","id":"F","receiveId":"R"})", R"({"receiveId":"R","id":"F","packetNumber":7})"},
       {R"({"packetNumber":1.5})", "-251005 Failed to parse: packetNumber"},
       {R"({"id":true})", "-251005 Failed to parse: id"},
       {"{", "-251005 Failed to parse: FileReceiveCompleteRoutedMessage"}});
}

// A fault anywhere inside the metadata is reported as a fault of "metadata" with code -251004. The
// inner member is not named.
TEST(Messages, FileMetadataFailsAsAWholeWithItsOwnCode) {
  // Goes in and comes out unchanged, so it also fixes the order of the members. 5000000000 does
  // not fit into 32 bits and is carried by size64, next to the smaller size.
  const std::string full = R"({"receiveId":"R","metadata":{"id":"F","size":5,"created":"2020-01-02T03:04:05Z",)"
                           R"("serviceGroup":"G","workspace":null,"properties":{"Name":"a.txt"},"size64":5000000000,)"
                           R"("metaDataRevision":1}})";
  // Null metadata is fine, but a null creation time inside it is not. The year 1 time loses its Z
  // when written again, and a missing revision becomes 0. With both members wrong, receiveId is
  // reported under its own code, -251005.
  ExpectParsed<FileReceiveResponse>({
      {full, full},
      {R"({"metadata":null})", R"({"receiveId":null,"metadata":null})"},
      {R"({"metadata":{"created":"0001-01-01T00:00:00Z","size":5,"size64":5000000000}})",
       R"({"receiveId":null,"metadata":{"id":null,"size":5,"created":"0001-01-01T00:00:00","serviceGroup":null,)"
       R"("workspace":null,"properties":null,"size64":5000000000,"metaDataRevision":0}})"},
      {R"({"metadata":5})", "-251004 Failed to parse: metadata"},
      {R"({"metadata":{"size":"x"}})", "-251004 Failed to parse: metadata"},
      {R"({"metadata":{"created":null}})", "-251004 Failed to parse: metadata"},
      {R"({"receiveId":2,"metadata":5})", "-251005 Failed to parse: receiveId"},
      {"", "-251005 Failed to parse: FileReceiveResponse"},
  });
}

TEST(Messages, ASnapshotHoldsSettingsAndNulls) {
  // A missing "enabled" means false, but null is refused. Null elements survive in both lists. The
  // element 1 is refused, although a bare number as the root of a message would only give
  // defaults. Unlike metadata, a fault inside the settings keeps the general code -251005.
  ExpectParsed<TraceLoggerSnapshotBroadcast>({
      {R"({"settings":[{"name":"x","exceptions":["p",null]},null]})",
       R"({"settings":[{"name":"x","enabled":false,"exceptions":["p",null],"times":null},null]})"},
      {"{}", R"({"settings":null})"},
      {R"({"settings":null})", R"({"settings":null})"},
      {R"({"settings":5})", "-251005 Failed to parse: settings"},
      {R"({"settings":[{"enabled":null}]})", "-251005 Failed to parse: settings"},
      {R"({"settings":[1]})", "-251005 Failed to parse: settings"},
      {"no", "-251005 Failed to parse: TraceLoggerSnapshotBroadcast"},
  });
}

TEST(Messages, PacketsCarryTheirFieldsInHeadersAndShareTheirPayload) {
  const Bus::MessageBody payload("abc", 3);
  FilePacketRoutedMessage sent(From("Q"), "F", 12, true, payload);
  // Compares where the bytes are, not what they say, so a copy of the payload would fail here.
  EXPECT_EQ(sent.Serialize().data, payload.data);
  Bus::MessageHeader header = sent.GetHeader();
  EXPECT_EQ(header.routingKey + ' ' + header.contentType, "Corvane.Q.FilePacketRoutedMessage application/octet-stream");
  // A field that is not set leaves its header out altogether, and GetHeader must reflect a change
  // made after construction.
  sent.id = {};
  EXPECT_FALSE(sent.GetHeader().headers.contains("Id"));

  // The values are normalized on the way through: "+5" returns as "5", "1" as "True", and the
  // absent IsLastPacket as "False". The empty ReceiveId stays an empty header, while the absent Id
  // is not invented.
  header.headers = {{"ReceiveId", ""}, {"PacketNumber", "+5"}, {"SendAcknowledgment", "1"}};
  FileReceivePacketRoutedMessage received(header, payload);
  EXPECT_EQ(received.payload.data, payload.data);
  EXPECT_THAT(received.GetHeader().headers, ElementsAre(Pair("IsLastPacket", "False"), Pair("PacketNumber", "5"),
                                                        Pair("ReceiveId", ""), Pair("SendAcknowledgment", "True")));
  // One above the largest 32-bit value, a trailing letter and a leading space. Each surfaces as
  // Boost's own exception, without the code that a faulty body gets.
  for (const char* number : {"2147483648", "12a", " 1"}) {
    header.Set("PacketNumber", number);
    EXPECT_THROW(FileReceivePacketRoutedMessage(header, payload), boost::bad_lexical_cast) << number;
  }
  // Negative numbers are let through, so whoever uses the packet number cannot count on it being 0
  // or more.
  header.Set("PacketNumber", "-5");
  EXPECT_EQ(FileReceivePacketRoutedMessage(header, payload).packetNumber, -5);

  // Without headers the fields keep their defaults, and the body is taken as raw bytes, so text
  // that is not JSON raises nothing.
  const FileReceivePacketRoutedMessage bare(Bus::MessageHeader(), Bus::MessageBody("not JSON"));
  EXPECT_EQ(std::tuple(bare.receiveId.hasValue, bare.id.hasValue, bare.packetNumber, bare.isLastPacket,
                       bare.sendAcknowledgment, bare.payload.ToString()),
            std::tuple(false, false, 0, false, false, "not JSON"));
  // With an empty reply queue the middle part of the route disappears together with its dot.
  FilePacketRoutedMessage unanswerable(From(""), {}, 0, false, Bus::MessageBody());
  EXPECT_EQ(unanswerable.GetHeader().routingKey, "Corvane.FilePacketRoutedMessage");
  EXPECT_EQ(unanswerable.Serialize().length, 0U);
}

// The arriving type and content type differ on purpose from what the two classes would send, so a
// constructor that filled in its own header would be caught.
TEST(Messages, AParsedMessageKeepsItsHeaderAsItArrived) {
  Bus::MessageHeader arrived("SomeOtherName", "text/plain", "Q");
  arrived.Set("Custom", "x");
  const auto headerOf = [](Bus::MessageBase&& message) {
    const Bus::MessageHeader& header = message.GetHeader();
    return header.type + ' ' + header.contentType + ' ' + header.correlationId + ' ' + header.routingKey + ' ' +
           std::to_string(header.headers.size()) + ' ' + header.Get("Custom");
  };
  // The correlation id and the number of headers are read from the arrived header, since the test
  // does not choose them itself. The route follows the arrived type, not the name of the class.
  const std::string expected = "SomeOtherName text/plain " + arrived.correlationId + " Corvane.Q.SomeOtherName " +
                               std::to_string(arrived.headers.size()) + " x";
  EXPECT_EQ(headerOf(LUMO_ConfigurationFederationWebServiceResponse(arrived, Bus::MessageBody("{}"))), expected);
  EXPECT_EQ(headerOf(LUMO_NotificationWebSocketCommunicatorRoutedMessage(arrived, Bus::MessageBody("{}"))), expected);
}

}  // namespace
}  // namespace Quorvale::Testing
