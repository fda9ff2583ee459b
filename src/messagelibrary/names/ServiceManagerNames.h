/*
 * Defines the name constants for steering single services and for talking to the service managers.
 * Six requests have a response of the same stem, and the other names are routed messages or
 * broadcasts.
 */
#pragma once

#include "messagelibrary/names/MessageName.h"

/// The message names of services and their manager.
namespace Quorvale::MessageNames {

// Service
MESSAGE_NAME(ServiceGoLiveRoutedMessage);
MESSAGE_NAME(ServiceMakeIdleRoutedMessage);
MESSAGE_NAME(ServiceShutdownRoutedMessage);
MESSAGE_NAME(ServiceStartedBroadcast);
MESSAGE_NAME(ServiceStatusBroadcast);

// SvcMgr
MESSAGE_NAME(SvcMgrHeartbeatBroadcast);
MESSAGE_NAME(SvcMgrRunningServiceManagersRequest);
MESSAGE_NAME(SvcMgrRunningServiceManagersResponse);
MESSAGE_NAME(SvcMgrRegisterLocalServiceRoutedMessage);
MESSAGE_NAME(SvcMgrUnavailableLocalServiceRequest);
MESSAGE_NAME(SvcMgrUnavailableLocalServiceResponse);
// The word Request stands before the ending Broadcast here, so this is the name of a broadcast,
// and no response is defined under the same stem.
MESSAGE_NAME(SvcMgrSendServiceStatusRequestBroadcast);
MESSAGE_NAME(SvcMgrGetServiceInfoSnapshotRequest);
MESSAGE_NAME(SvcMgrGetServiceInfoSnapshotResponse);
MESSAGE_NAME(SvcMgrPurgeStoppedServicesRequestBroadcast);
MESSAGE_NAME(SvcMgrGetActorTreeRequest);
MESSAGE_NAME(SvcMgrGetActorTreeResponse);
// Stopping one service is a routed message, while stopping several is a broadcast.
MESSAGE_NAME(SvcMgrStopOneServiceRoutedMessage);
MESSAGE_NAME(SvcMgrStopMultipleServicesBroadcast);
MESSAGE_NAME(SvcMgrServiceHasShutdownBroadcast);
MESSAGE_NAME(SvcMgrConsoleWriteLineBroadcast);
// Request and response are both broadcasts here, unlike the pairs that end in Request and
// Response.
MESSAGE_NAME(SvcMgrReportServicesRequestBroadcast);
MESSAGE_NAME(SvcMgrReportServicesResponseBroadcast);
MESSAGE_NAME(SvcMgrStartServicesBroadcast);
MESSAGE_NAME(SvcMgrGetServiceGroupsRequest);
MESSAGE_NAME(SvcMgrGetServiceGroupsResponse);
MESSAGE_NAME(SvcMgrUpdateServiceGroupRequest);
MESSAGE_NAME(SvcMgrUpdateServiceGroupResponse);

}  // namespace Quorvale::MessageNames
