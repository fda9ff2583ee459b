#pragma once

#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/time.h>
#endif

#include <chrono>

namespace Quorvale::Platform {

/// A time-out in the form that socket libraries take. This header brings the system's macros with it: include it from
/// source files only.
inline timeval ToTimeValue(std::chrono::milliseconds duration) {
  timeval value{};
  value.tv_sec = static_cast<decltype(value.tv_sec)>(duration.count() / 1000);
  value.tv_usec = static_cast<decltype(value.tv_usec)>(duration.count() % 1000 * 1000);
  return value;
}

}  // namespace Quorvale::Platform
