#pragma once

/// Marks a function with C linkage that a loadable library offers by name. Everything else stays hidden.
#ifdef _WIN32
#define PLATFORM_EXPORT extern "C" __declspec(dllexport)
#else
#define PLATFORM_EXPORT extern "C" __attribute__((visibility("default")))
#endif
