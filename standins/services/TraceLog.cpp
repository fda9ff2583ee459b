/*
 * Prints what clients send to the trace logger: batches of log entries, and the names of trace
 * points as they are registered. A request to broadcast the trace points is answered with an empty
 * list of settings. The handlers keep no state of their own.
 */
#include "services/TraceLog.h"

#include <iostream>

#include "tracelogging/TraceLoggerMessages.h"

namespace Quorvale::StandIns {
namespace {

using Corvane::CorvaneMessageLibrary::TraceLoggerMessages::kTraceLoggerService;

void PrintEntries(const Bus::GenericMessage& message) {
  JsonValue body = BodyOf(message);
  // A body without an `entries` array gets an empty one here, so nothing is printed. This may
  // change the body, which is why it is not const.
  for (const JsonValue& entry : body.GetOrAddArrayMember("entries")->AsArray()) {
    std::cout << TextOf(entry, "timestamp") << ' ' << TextOf(entry, "type") << ' ' << TextOf(entry, "moduleName")
              << ": " << TextOf(entry, "text") << '\n';
  }
  std::cout.flush();
}

}  // namespace

void ServeTraceLog(Router& router) {
  router.Route(kTraceLoggerService, MessageNames::TraceLoggerStoreEntriesRoutedMessage, PrintEntries);
  router.Route(kTraceLoggerService, MessageNames::TraceLoggerRegisterTracePointRoutedMessage, [](const auto& message) {
    std::cout << "lumo-services: trace point " << TextOf(BodyOf(message), "tracePointName") << std::endl;
  });
  router.Route(kTraceLoggerService, MessageNames::TraceLoggerBroadcastTracePointsRoutedMessage, [&router](const auto&) {
    router.Send(MessageNames::TraceLoggerSnapshotBroadcast, "", R"({"settings":[]})");
  });
}

}  // namespace Quorvale::StandIns
