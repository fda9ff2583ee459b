#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "foundation/errors/CorvaneException.h"

namespace Quorvale::Testing {

using namespace std::chrono_literals;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::Pair;
using testing::StartsWith;

/// How long a test waits for what is bound to happen. Generous, for a loaded machine under a sanitizer.
inline constexpr std::chrono::seconds kPatience(30);

/// True as soon as the condition holds.
template <class Condition>
bool Eventually(Condition condition, std::chrono::milliseconds limit = kPatience) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

template <class Action>
std::chrono::milliseconds TimeOf(Action action) {
  const auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::ceil<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

/// "<code> <text>" of the CorvaneException that the action throws, or "no failure".
template <class Action>
std::string FailureOf(Action action) {
  try {
    action();
  } catch (const Bus::CorvaneException& error) {
    return std::to_string(error.GetCode()) + ' ' + error.what();
  }
  return "no failure";
}

}  // namespace Quorvale::Testing
