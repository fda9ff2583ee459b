#pragma once

#include "messagelibrary/names/MessageName.h"

/// The message names of the timer service.
namespace Quorvale::MessageNames {

MESSAGE_NAME(TimerRegisterCallbackRoutedMessage);
MESSAGE_NAME(TimerUnregisterCallbackRoutedMessage);
MESSAGE_NAME(TimerCallbackResponseRoutedMessage);

}  // namespace Quorvale::MessageNames
