#pragma once

#include "messagelibrary/names/MessageName.h"

/// The message names of HTTP.
namespace Quorvale::MessageNames {

MESSAGE_NAME(HttpRequest);
MESSAGE_NAME(HttpResponse);

}  // namespace Quorvale::MessageNames
