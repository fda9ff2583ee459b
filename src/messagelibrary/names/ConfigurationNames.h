/*
 * Defines the name constants for six pairs of request and response. Each text is the identifier
 * itself, so ConfigurationGetKeysRequest holds "ConfigurationGetKeysRequest", and respelling a
 * constant changes the name on the bus for sender and receiver alike.
 */
#pragma once

#include "messagelibrary/names/MessageName.h"

/// The message names of configuration keys and values.
namespace Quorvale::MessageNames {

MESSAGE_NAME(ConfigurationGetKeysRequest);
MESSAGE_NAME(ConfigurationGetKeysResponse);
MESSAGE_NAME(ConfigurationSetKeysRequest);
MESSAGE_NAME(ConfigurationSetKeysResponse);
MESSAGE_NAME(ConfigurationGetValueRequest);
MESSAGE_NAME(ConfigurationGetValueResponse);
MESSAGE_NAME(ConfigurationSetValueRequest);
MESSAGE_NAME(ConfigurationSetValueResponse);
MESSAGE_NAME(ConfigurationGetSectionsRequest);
MESSAGE_NAME(ConfigurationGetSectionsResponse);
MESSAGE_NAME(ConfigurationGetSectionKeyValuesRequest);
MESSAGE_NAME(ConfigurationGetSectionKeyValuesResponse);

}  // namespace Quorvale::MessageNames
