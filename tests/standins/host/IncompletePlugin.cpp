// A library with only the first of the four exports.

#include "platform/Export.h"

PLATFORM_EXPORT void LUMOServer_fedInit() {}
