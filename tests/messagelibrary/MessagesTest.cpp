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
  EXPECT_TRUE(header.routingKey.ends_with('.' + header.type));
  return header.routingKey + (header.GetIgnoreResponse() ? " one-way " : " ") + message.Serialize().ToString();
}

// Each body is parsed, and either written again or refused with a code and a text.
template <class Message>
void ExpectParsed(Cases cases) {
  for (const auto& [body, expected] : cases) {
    std::string written;
    const std::string failure =
        FailureOf([&, &body = body] { written = Message({}, Bus::MessageBody(body)).Serialize().ToString(); });
    EXPECT_EQ(written.empty() ? failure : written, expected) << body;
  }
}

Bus::GenericMessage From(const std::string& queue) {
  Bus::MessageHeader header;
  header.SetReplyTo(queue);
  return {header, {}};
}

TEST(Messages, WhatIsSentHasItsExactRouteAndBody) {
  EXPECT_EQ(
      Sent(LUMO_ConfigurationFederationWebServiceRequest("U", "GET", StringMap{{"fed_uuid", "F"}},
                                                         ConfigurationOperation::GetHierarchy, "F", R"({"a":1})", "N")),
      "Corvane.LUMO_Configuration.LUMO_ConfigurationFederationWebServiceRequest "
      R"({"url":"U","httpMethod":"GET","webParameters":{"fed_uuid":"F"},"operationId":"GetHierarchy",)"
      R"("environmentId":"F","json":"{\"a\":1}","user":"N"})");
  EXPECT_EQ(
      Sent(LUMO_VNNodeAgentServiceFederationWebServiceRequest({}, {}, {}, VNNodeAgentServiceOperation{9}, {}, {}, {})),
      "Corvane.LUMO_VNNodeAgentService.LUMO_VNNodeAgentServiceFederationWebServiceRequest "
      R"({"url":null,"httpMethod":null,"webParameters":null,"operationId":"","environmentId":null,"json":null,"user":null})");
  EXPECT_EQ(Sent(LUMO_NotificationSubscribeRequest(NotificationComponent::Kestova)),
            R"(Corvane.LUMO_Notification.LUMO_NotificationSubscribeRequest {"component":"Kestova"})");
  EXPECT_EQ(NotificationComponentToJson({}) + NotificationComponentToJson(NotificationComponent{-1}), "null\"\"");
  EXPECT_EQ(Sent(LUMO_NotificationUnsubscribeRoutedMessage("a\"b")),
            R"(Corvane.LUMO_Notification.LUMO_NotificationUnsubscribeRoutedMessage one-way {"subscriptionId":"a\"b"})");

  EXPECT_EQ(Sent(FileSendRequest(StringMap(), true, "x")),
            R"(Corvane.FileIngestion.FileSendRequest {"properties":{},"notifyComplete":true,"id":"x"})");
  EXPECT_EQ(Sent(FileReceiveRequest("F", 5)),
            R"(Corvane.FileIngestion.FileReceiveRequest {"id":"F","maxPacketSize":5})");
  EXPECT_EQ(Sent(FileDeleteRoutedMessage(StringList{"F"})),
            R"(Corvane.FileIngestion.FileDeleteRoutedMessage one-way {"ids":["F"]})");
  EXPECT_EQ(
      Sent(FileReceivePacketAcknowledgmentRoutedMessage(From("Q"), "R", true)),
      R"(Corvane.Q.FileReceivePacketAcknowledgmentRoutedMessage one-way {"receiveId":"R","stopSendingPackets":true})");

  EXPECT_EQ(Sent(TraceLoggerBroadcastTracePointsRoutedMessage()),
            "Corvane.TraceLogger.TraceLoggerBroadcastTracePointsRoutedMessage one-way {}");
  EXPECT_EQ(Sent(TraceLoggerRegisterTracePointRoutedMessage("A.B")),
            R"(Corvane.TraceLogger.TraceLoggerRegisterTracePointRoutedMessage one-way {"tracePointName":"A.B"})");
  const TraceLogEntry entry{"M", DateTimeFromUnixTime(1500us), {}, "a\nb", TraceLogEntryType::ERROR, true};
  EXPECT_EQ(Sent(TraceLoggerStoreEntriesRoutedMessage(TraceLogEntries{entry, {}})),
            R"(Corvane.TraceLogger.TraceLoggerStoreEntriesRoutedMessage one-way {"entries":[{"moduleName":"M",)"
            R"("timestamp":"1970-01-01T00:00:00.001500Z","tracePointName":null,"text":"a\nb","type":"ERROR"},null]})");
}

TEST(Messages, AResponseIsReadMemberByMemberAndNamesWhatFailed) {
  const std::string empty = R"({"httpStatusCode":0,"json":null})";
  const std::string notJson = "-251005 Failed to parse: LUMO_NotificationFederationWebServiceResponse";
  ExpectParsed<LUMO_NotificationFederationWebServiceResponse>({
      {R"( {"json":"{\"x\":1}","httpStatusCode":"404","other":[]} )", R"({"httpStatusCode":404,"json":"{\"x\":1}"})"},
      {R"({"JSON":"x"})", empty},
      {"[1]", empty},
      {"null", empty},
      {std::string("{}\0x", 4), empty},
      {R"({"json":5,"httpStatusCode":"abc"})", "-251005 Failed to parse: httpStatusCode"},
      {R"({"json":{}})", "-251005 Failed to parse: json"},
      {"", notJson},
      {"{} {}", notJson},
  });
  ExpectParsed<LUMO_NotificationSubscribeResponse>(
      {{R"({"subscriptionId":"a"})", R"({"subscriptionId":"a"})"},
       {"{", "-251005 Failed to parse: LUMO_NotificationSubscribeResponse"}});
  ExpectParsed<FileSendResponse>({{"[]", R"({"id":null})"}, {"id", "-251005 Failed to parse: FileSendResponse"}});
  ExpectParsed<FileReceiveCompleteRoutedMessage>(
      {{R"({"packetNumber":"7","id":"F","receiveId":"R"})", R"({"receiveId":"R","id":"F","packetNumber":7})"}});
}

TEST(Messages, FileMetadataFailsAsAWholeWithItsOwnCode) {
  const std::string full = R"({"receiveId":"R","metadata":{"id":"F","size":5,"created":"2020-01-02T03:04:05Z",)"
                           R"("serviceGroup":"G","workspace":null,"properties":{"Name":"a.txt"},"size64":5000000000,)"
                           R"("metaDataRevision":1}})";
  ExpectParsed<FileReceiveResponse>({
      {full, full},
      {R"({"metadata":null})", R"({"receiveId":null,"metadata":null})"},
      {R"({"metadata":5})", "-251004 Failed to parse: metadata"},
      {R"({"metadata":{"created":null}})", "-251004 Failed to parse: metadata"},
      {R"({"receiveId":2,"metadata":5})", "-251005 Failed to parse: receiveId"},
  });
}

TEST(Messages, ASnapshotHoldsSettingsAndNulls) {
  ExpectParsed<TraceLoggerSnapshotBroadcast>({
      {R"({"settings":[{"name":"x","exceptions":["p",null]},null]})",
       R"({"settings":[{"name":"x","enabled":false,"exceptions":["p",null],"times":null},null]})"},
      {"{}", R"({"settings":null})"},
      {R"({"settings":[{"enabled":null}]})", "-251005 Failed to parse: settings"},
      {R"({"settings":[1]})", "-251005 Failed to parse: settings"},
      {"no", "-251005 Failed to parse: TraceLoggerSnapshotBroadcast"},
  });
}

TEST(Messages, PacketsCarryTheirFieldsInHeadersAndShareTheirPayload) {
  const Bus::MessageBody payload("abc", 3);
  FilePacketRoutedMessage sent(From("Q"), "F", 12, true, payload);
  EXPECT_EQ(sent.Serialize().data, payload.data);
  Bus::MessageHeader header = sent.GetHeader();
  EXPECT_EQ(header.routingKey + ' ' + header.contentType, "Corvane.Q.FilePacketRoutedMessage application/octet-stream");
  sent.id = {};
  EXPECT_FALSE(sent.GetHeader().headers.contains("Id"));

  header.headers = {{"ReceiveId", ""}, {"PacketNumber", "+5"}, {"SendAcknowledgment", "1"}};
  FileReceivePacketRoutedMessage received(header, payload);
  EXPECT_EQ(received.payload.data, payload.data);
  EXPECT_THAT(received.GetHeader().headers, ElementsAre(Pair("IsLastPacket", "False"), Pair("PacketNumber", "5"),
                                                        Pair("ReceiveId", ""), Pair("SendAcknowledgment", "True")));
  header.Set("PacketNumber", "2147483648");
  EXPECT_THROW(FileReceivePacketRoutedMessage(header, payload), std::bad_cast);
}

}  // namespace
}  // namespace Quorvale::Testing
