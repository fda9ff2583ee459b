/*
 * Defines the name constants for storing trace entries, handling trace points and sending commands
 * to the trace logger, with three pairs of request and response among them.
 */
#pragma once

#include "messagelibrary/names/MessageName.h"

/// The message names of the trace logger.
namespace Quorvale::MessageNames {

MESSAGE_NAME(TraceLoggerStoreEntriesRoutedMessage);
MESSAGE_NAME(TraceLoggerRegisterTracePointRoutedMessage);
MESSAGE_NAME(TraceLoggerTracePointListRequest);
MESSAGE_NAME(TraceLoggerTracePointListResponse);
MESSAGE_NAME(TraceLoggerCommandRequest);
MESSAGE_NAME(TraceLoggerCommandResponse);
// Despite the word Broadcast inside it, the name ends in RoutedMessage.
MESSAGE_NAME(TraceLoggerBroadcastTracePointsRoutedMessage);
MESSAGE_NAME(TraceLoggerSnapshotBroadcast);
MESSAGE_NAME(TraceLoggerGetIsCeipEnabledRequest);
MESSAGE_NAME(TraceLoggerGetIsCeipEnabledResponse);

}  // namespace Quorvale::MessageNames
