#pragma once

#include "messagelibrary/names/MessageName.h"

/// The message names of the audit service.
namespace Quorvale::MessageNames {

// AuditType
MESSAGE_NAME(AuditTypeListRequest);
MESSAGE_NAME(AuditTypeListResponse);
MESSAGE_NAME(AuditTypeAddRoutedMessage);
MESSAGE_NAME(AuditTypeDeleteRequest);
MESSAGE_NAME(AuditTypeDeleteResponse);

// Audit
MESSAGE_NAME(AuditQueryRequest);
MESSAGE_NAME(AuditQueryResponse);
MESSAGE_NAME(AuditAddRoutedMessage);
MESSAGE_NAME(AuditDeleteRoutedMessage);

}  // namespace Quorvale::MessageNames
