/*
 * Defines the name constants for offering and finishing work and for offering and making
 * decisions, as four pairs of request and response.
 */
#pragma once

#include "messagelibrary/names/MessageName.h"

/// The message names of workflows.
namespace Quorvale::MessageNames {

MESSAGE_NAME(WorkflowOfferToWorkRequest);
MESSAGE_NAME(WorkflowOfferToWorkResponse);
MESSAGE_NAME(WorkflowWorkCompleteRequest);
MESSAGE_NAME(WorkflowWorkCompleteResponse);
MESSAGE_NAME(WorkflowOfferToDecideRequest);
MESSAGE_NAME(WorkflowOfferToDecideResponse);
MESSAGE_NAME(WorkflowDecisionMadeRequest);
MESSAGE_NAME(WorkflowDecisionMadeResponse);

}  // namespace Quorvale::MessageNames
