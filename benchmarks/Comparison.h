#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace Quorvale::Testing {

/// One row of the table: a piece of work and its baseline, each giving one figure a round.
struct Comparison {
  enum class Target { RatioAtLeast, RatioAtMost, ExcessUnder };

  std::string name;
  std::string unit;
  std::function<double()> work;
  std::function<double()> baseline;
  Target target;
  double limit;
};

/// Runs work and baseline in alternating rounds, and prints their medians as a Markdown table.
void RunComparisons(const std::vector<Comparison>& comparisons);

double Median(std::vector<double> figures);

template <class Action>
double SecondsOf(Action action) {
  const auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace Quorvale::Testing
