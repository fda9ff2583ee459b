/*
 * Times the parser on generated JSON and gives the cost of a byte. Parsing repeats until 48 MiB
 * are done, so 16 MiB documents take 3 passes and 64 KiB ones up to 768.
 */
#include "JsonWork.h"

#include <stdexcept>

#include "Comparison.h"
#include "foundation/json/JsonValue.h"

namespace Quorvale::Testing {
namespace {

constexpr std::size_t kBytesPerRound = std::size_t{48} << 20;

std::string MakeDocument(std::size_t size, std::size_t depth) {
  std::string text(depth, '[');
  for (int number = 0; text.size() < size; ++number) {
    text += R"({"id":)" + std::to_string(number % 1000) +
            R"(,"name":"member \"one\" of the federation","running":true,"load":[0.25,-1.5e3,123456789]},)";
  }
  // Drops the comma behind the last record. The size must exceed the depth, or this would remove a
  // bracket instead.
  text.pop_back();
  return text.append(depth, ']');
}

}  // namespace

double JsonTimePerByte(std::size_t size, std::size_t depth) {
  const std::string text = MakeDocument(size, depth);
  std::size_t bytes = 0;
  const double seconds = SecondsOf([&] {
    for (; bytes < kBytesPerRound; bytes += text.size()) {
      if (!JsonValue().Parse(text.c_str())) throw std::runtime_error("The document does not parse.");
    }
  });
  return seconds * 1e9 / static_cast<double>(bytes);
}

}  // namespace Quorvale::Testing
