#pragma once

#include "messagelibrary/names/MessageName.h"

/// The message names of the three backends' federation requests.
namespace Quorvale::MessageNames {

// LUMO_VNNodeAgentService
MESSAGE_NAME(LUMO_VNNodeAgentServiceFederationWebServiceRequest);
MESSAGE_NAME(LUMO_VNNodeAgentServiceFederationWebServiceResponse);

// LUMO_Configuration
MESSAGE_NAME(LUMO_ConfigurationFederationWebServiceRequest);
MESSAGE_NAME(LUMO_ConfigurationFederationWebServiceResponse);

// LUMO_Notification
MESSAGE_NAME(LUMO_NotificationFederationWebServiceRequest);
MESSAGE_NAME(LUMO_NotificationFederationWebServiceResponse);

}  // namespace Quorvale::MessageNames
