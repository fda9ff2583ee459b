#pragma once

#include <windows.h>

#include <algorithm>
#include <chrono>

namespace Quorvale::Platform {

/// A time-out as the wait functions take it. The longest one is still finite.
inline DWORD ToWaitTime(std::chrono::milliseconds timeout) {
  return static_cast<DWORD>(std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, INFINITE - 1));
}

}  // namespace Quorvale::Platform
