// Stands in for the platform's SSL initialisation library. OpenSSL 3 prepares itself on first use and must not be
// cleaned up under a host that may still need it, so all that is left to do is to hand out a handle and take it back.

#include <new>

#include "platform/Export.h"

PLATFORM_EXPORT void* QVSSLINIT_Init() { return new (std::nothrow) char; }

PLATFORM_EXPORT void QVSSLINIT_Uninit(void* handle) { delete static_cast<char*>(handle); }
