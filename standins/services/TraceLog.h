#pragma once

#include "services/Router.h"

namespace Quorvale::StandIns {

/// The trace-logger service. It prints the entries and trace points that it is sent, and switches no trace point on.
void ServeTraceLog(Router& router);

}  // namespace Quorvale::StandIns
