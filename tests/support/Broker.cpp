/*
 * Finds a running broker through the files in its folder and turns them into connection settings.
 * The folder comes from the caller or from LUMO_BROKER, and the constructor reads the ports and
 * the password once. SetEnvironment exports what Settings returns, so code configured either way
 * reaches the same exchange.
 */
#include "support/Broker.h"

#include <cstdlib>
#include <stdexcept>

#include "support/Machine.h"

namespace Quorvale::Testing {
namespace {

std::filesystem::path SharedBrokerFolder() {
  const char* folder = std::getenv("LUMO_BROKER");
  if (folder == nullptr) throw std::runtime_error("There is no broker: run this through scripts/test.");
  return folder;
}

// Reading with >> skips whitespace, so a line break at the end of the file stays out of the
// password. An empty file fails like a missing one.
std::string WordIn(const std::filesystem::path& file) {
  std::string word;
  if (!(std::ifstream(file) >> word)) throw std::runtime_error("Cannot read " + file.string());
  return word;
}

}  // namespace

Broker::Broker() : Broker(SharedBrokerFolder()) {}

// The later members read their files through the member folder, so it must stay declared first.
Broker::Broker(std::filesystem::path brokerFolder, const std::string& exchangeName)
    : folder(std::move(brokerFolder)),
      port(std::stoi(WordIn(folder / "port"))),
      tlsPort(std::stoi(WordIn(folder / "tls-port"))),
      password(WordIn(folder / "password")),
      exchange(exchangeName.empty() ? "test-" + std::to_string(std::random_device()()) : exchangeName) {}

Corvane::MessageBus::AmqpConnectionSettings Broker::Settings(int viaPort) const {
  Corvane::MessageBus::AmqpConnectionSettings settings;
  settings.host = "127.0.0.1";
  settings.port = viaPort != 0 ? viaPort : port;
  settings.exchangeName = exchange;
  settings.user = "lumo";
  settings.password = password;
  return settings;
}

void Broker::SetEnvironment(int viaPort) const {
  const auto settings = Settings(viaPort);
  Machine::SetVariable("VELTRIX_AMQP_HOST", settings.host);
  Machine::SetVariable("VELTRIX_AMQP_PORT", std::to_string(settings.port));
  Machine::SetVariable("VELTRIX_AMQP_EXCHANGE", settings.exchangeName);
  Machine::SetVariable("VELTRIX_AMQP_USER", settings.user);
  Machine::SetVariable("VELTRIX_AMQP_PASSWORD", settings.password);
}

}  // namespace Quorvale::Testing
