/*
 * Defines the name constants for sending e-mail and for maintaining templates and address groups.
 * Two routed messages come first, then eight pairs of request and response, then one broadcast.
 */
#pragma once

#include "messagelibrary/names/MessageName.h"

/// The message names of e-mail.
namespace Quorvale::MessageNames {

MESSAGE_NAME(SmtpSendTemplatedEmailToAddressGroupsRoutedMessage);
MESSAGE_NAME(SmtpSendEmailToAddressGroupRoutedMessage);
MESSAGE_NAME(SmtpGetTemplateListItemsRequest);
MESSAGE_NAME(SmtpGetTemplateListItemsResponse);
MESSAGE_NAME(SmtpGetTemplateRequest);
MESSAGE_NAME(SmtpGetTemplateResponse);
MESSAGE_NAME(SmtpUpdateOrCreateTemplateRequest);
MESSAGE_NAME(SmtpUpdateOrCreateTemplateResponse);
MESSAGE_NAME(SmtpDeleteTemplateRequest);
MESSAGE_NAME(SmtpDeleteTemplateResponse);
MESSAGE_NAME(SmtpGetAddressGroupsRequest);
MESSAGE_NAME(SmtpGetAddressGroupsResponse);
// Differs from the name of the list request above by a single letter, and the compiler accepts
// either one, since both are constants of the same type.
MESSAGE_NAME(SmtpGetAddressGroupRequest);
MESSAGE_NAME(SmtpGetAddressGroupResponse);
MESSAGE_NAME(SmtpUpdateOrCreateAddressGroupRequest);
MESSAGE_NAME(SmtpUpdateOrCreateAddressGroupResponse);
MESSAGE_NAME(SmtpDeleteAddressGroupRequest);
MESSAGE_NAME(SmtpDeleteAddressGroupResponse);
MESSAGE_NAME(SmtpPublishedEmailBroadcast);

}  // namespace Quorvale::MessageNames
