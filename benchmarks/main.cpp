// Run this through scripts/benchmark, which starts the broker and the host that it needs.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "BusWork.h"
#include "Comparison.h"
#include "JsonWork.h"

namespace Quorvale::Testing {
namespace {

constexpr std::size_t kSmallDocument = std::size_t{64} << 10;
constexpr std::size_t kLargeDocument = std::size_t{16} << 20;
// The 400 brackets on either side are a small part of a 64 KiB document, so the deep and the flat
// one hold nearly the same records.
constexpr std::size_t kDeep = 400;

std::string Variable(const char* name) {
  // Only a variable that is not set throws. One that is set but empty passes as an empty string.
  const char* value = std::getenv(name);
  if (value == nullptr) throw std::runtime_error(std::string(name) + " is not set: use scripts/benchmark.");
  return value;
}

void Measure() {
  using enum Comparison::Target;
  const std::string url = Variable("LUMO_HOST_URL");
  const Broker broker(Variable("LUMO_BROKER"), Variable("VELTRIX_AMQP_EXCHANGE"));
  // One instance serves all rows, so the large file is written and the plug-in loaded once,
  // outside every timed section.
  BusWork bus(broker);
  // Binds a member function to the bus as a call without arguments. The bus is held by reference,
  // which holds because RunComparisons finishes all its rounds before Measure returns.
  const auto of = [&bus](double (BusWork::*work)()) { return [&bus, work] { return (bus.*work)(); }; };
  // Runs the same transfer for its memory: the MiB a second that it returns are dropped, and the
  // growth becomes the figure.
  const auto memoryOf = [&of](auto work) { return [action = of(work)] { return PeakMemoryGrowth(action); }; };
  // Captures by value, since both parameters are gone by the time the inner lambda runs.
  const auto json = [](std::size_t size, std::size_t depth) { return [=] { return JsonTimePerByte(size, depth); }; };
  // Two rows share this baseline, yet each runs it again in its own rounds, close in time to the
  // work it is compared with.
  const auto bareRate = of(&BusWork::BareRequestsPerSecond);
  const auto twoConnections = of(&BusWork::TwoBareConnectionsMilliseconds);

  // Memory comes first, before other work has left the allocator with free room to hide growth in.
  RunComparisons({
      {"peak memory of a 256 MiB download", "MiB", memoryOf(&BusWork::PluginDownload), memoryOf(&BusWork::BareDownload),
       ExcessUnder, 48},
      {"peak memory of a 256 MiB upload", "MiB", memoryOf(&BusWork::PluginUpload), memoryOf(&BusWork::BareUpload),
       ExcessUnder, 48},
      {"256 MiB download", "MiB/s", of(&BusWork::PluginDownload), of(&BusWork::BareDownload), RatioAtLeast, 0.7},
      {"256 MiB upload", "MiB/s", of(&BusWork::PluginUpload), of(&BusWork::BareUpload), RatioAtLeast, 0.7},
      {"64 callers through the export", "requests/s", of(&BusWork::PluginRequestsPerSecond), bareRate, RatioAtLeast,
       0.65},
      {"64 callers through lumo-host", "requests/s", [&url] { return BusWork::HostRequestsPerSecond(url); }, bareRate,
       RatioAtLeast, 0.55},
      {"one caller through the export", "microseconds", of(&BusWork::PluginMicrosecondsPerRequest),
       of(&BusWork::BareMicrosecondsPerRequest), RatioAtMost, 1.7},
      {"1 KB download against two connections", "ms", of(&BusWork::SmallDownloadMilliseconds), twoConnections,
       RatioAtMost, 5},
      {"socket opened and closed against two connections", "ms", of(&BusWork::SocketMilliseconds), twoConnections,
       RatioAtMost, 5},
      {"JSON of 16 MiB against 64 KiB", "ns/byte", json(kLargeDocument, 1), json(kSmallDocument, 1), RatioAtMost, 2},
      {"JSON 400 levels deep against flat", "ns/byte", json(kSmallDocument, kDeep), json(kSmallDocument, 1),
       RatioAtMost, 2},
  });
}

}  // namespace
}  // namespace Quorvale::Testing

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the flags it knows from argv, so whatever remains besides the program's
  // name is a mistake and ends the run with 2.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  try {
    Quorvale::Testing::Measure();
    // Zero says that the measurements ran to their end. A missed target shows only in the table.
    return 0;
  } catch (const std::exception& error) {
    // Missing variables, failed setup and wrong answers that throw on this thread all end here,
    // with the reason on standard error.
    std::cerr << "lumo-benchmark: " << error.what() << '\n';
    return 1;
  }
}
