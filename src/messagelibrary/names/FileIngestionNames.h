/*
 * Defines the name constants for sending, receiving, listing and deleting files. Six pairs of
 * request and response stand among eight routed messages and three broadcasts.
 */
#pragma once

#include "messagelibrary/names/MessageName.h"

/// The message names of file ingestion.
namespace Quorvale::MessageNames {

MESSAGE_NAME(FileSendRequest);
MESSAGE_NAME(FileSendResponse);
MESSAGE_NAME(FileUpdateMetadataPropertiesRequest);
MESSAGE_NAME(FileUpdateMetadataPropertiesResponse);
// The ending is part of the name: this routed message and the request below share the stem
// FileReceive but are two different types on the bus.
MESSAGE_NAME(FileReceiveRoutedMessage);
MESSAGE_NAME(FileReceiveRequest);
MESSAGE_NAME(FileReceiveResponse);
MESSAGE_NAME(FilePacketRoutedMessage);
MESSAGE_NAME(FileReceivePacketRoutedMessage);
MESSAGE_NAME(FileReceivePacketAcknowledgmentRoutedMessage);
MESSAGE_NAME(FileCompleteRoutedMessage);
MESSAGE_NAME(FileReceiveCompleteRoutedMessage);
MESSAGE_NAME(FileCancelRoutedMessage);
MESSAGE_NAME(FileListAvailableFilesRequest);
MESSAGE_NAME(FileListAvailableFilesResponse);
MESSAGE_NAME(FileGetServerPathRequest);
MESSAGE_NAME(FileGetServerPathResponse);
MESSAGE_NAME(FileQueryAvailableFilesRequest);
MESSAGE_NAME(FileQueryAvailableFilesResponse);
MESSAGE_NAME(FileDeleteRoutedMessage);
MESSAGE_NAME(FileAvailableBroadcast);
MESSAGE_NAME(FileUpdatedBroadcast);
MESSAGE_NAME(FileDeletedBroadcast);

}  // namespace Quorvale::MessageNames
