/*
 * Carries requests over a bus session that a monitor thread renews. Initialize sets up a session
 * or records why it could not, and MonitorConnection repeats it while there is none or its
 * connection manager reports an error. A request takes hold of the current session, checks the
 * body and goes through Exchange, where FailureOf picks out the replies that bring no answer. The
 * threads share the session and the last error, each behind a Bus::Locked.
 */
#include "webservice/MessageInterface.h"

#include <algorithm>
#include <limits>

#include "messagelibrary/FederationMessages.h"
#include "platform/Registry.h"
#include "webservice/JsonValidator.h"

namespace Quorvale::LUMO {
namespace {

using namespace Processing::MessageLibrary::LUMO_ConfigurationMessages;
using namespace Processing::MessageLibrary::LUMO_NotificationMessages;
using namespace Processing::MessageLibrary::LUMO_VNNodeAgentServiceMessages;

constexpr std::chrono::milliseconds kMonitorInterval(1000);

constexpr std::string_view kSettingsKey = R"(SOFTWARE\Quorvale\LUMOsrv\Web Services\LUMOServer_fed)";
constexpr std::uint32_t kDefaultTimeoutSeconds = 10;
// The most milliseconds that 32 bits hold, about 49.7 days. A registry value of 4294967 s still
// fits, and 4294968 s is cut to 4294967295 ms.
constexpr std::chrono::milliseconds kLongestTimeout(std::numeric_limits<std::uint32_t>::max());

std::chrono::milliseconds RequestTimeout() {
  return std::min<std::chrono::milliseconds>(std::chrono::seconds(GetRequestTimeoutSeconds()), kLongestTimeout);
}

}  // namespace

std::uint32_t GetRequestTimeoutSeconds() {
  // The default applies only when no number comes back; a stored 0 stays 0.
  return Platform::ReadRegistryNumber(kSettingsKey, "Timeout").value_or(kDefaultTimeoutSeconds);
}

// The catalogue comes first because error texts need it, and the thread last, so that it does not
// run Initialize alongside this call.
MessageInterface::MessageInterface() {
  errorCatalogue.Initialize();
  Initialize();
  monitorThread = Bus::StartThread([this] { MonitorConnection(); });
}

// The stop request comes first: it ends the monitor's sleep and, through the callback in
// Initialize, breaks off an attempt to connect. The session goes last, since the monitor may set
// up a new one until its thread is gone.
MessageInterface::~MessageInterface() {
  stopMonitor.request_stop();
  monitorThread.reset();
  EndSession();
}

void MessageInterface::Initialize() noexcept {
  try {
    EndSession();
    const auto manager = Bus::AmqpConnectionManager::Instance();
    // Runs at once if the stop was already requested. It is destroyed before manager, and its
    // destructor waits for a callback running on another thread, so the captured reference stays
    // valid.
    const std::stop_callback giveUp(stopMonitor.get_token(), [&manager] { manager->BeginShutdown(); });
    // Set only when the session is complete. Until then, and after an exception, requests get a
    // 503.
    session.Set(std::make_shared<BusSession>(manager));
  } catch (const std::exception& error) {
    lastError.Set(error.what());
  }
}

// Requests that still use the session keep it until they end, but no longer wait for its connections to come back.
void MessageInterface::EndSession() {
  if (const auto ended = session.Set(nullptr)) ended->manager->BeginShutdown();
  // Done even without a session, as a failed attempt may have left a manager behind.
  Bus::AmqpConnectionManager::DestroyInstance();
}

void MessageInterface::MonitorConnection() noexcept {
  while (Bus::SleepUnlessStopped(kMonitorInterval, stopMonitor.get_token())) {
    if (NeedsInitialization()) Initialize();
  }
}

bool MessageInterface::NeedsInitialization() {
  const auto current = session.Get();
  if (!current) return true;
  Bus::CorvaneException error("", Bus::Failure::kGeneral);
  if (!current->manager->GetLastError(error)) return false;
  // Recorded before Initialize ends the session, so that requests turned away meanwhile can name
  // the cause.
  lastError.Set(error.what());
  return true;
}

HttpResult MessageInterface::ForwardFederationRequest(const MethodTableEntry& method, FederationCall call) {
  // This copy keeps the session alive through the exchange even if the monitor replaces it. It is
  // tested before the body, so without a session a bad body gives 503, not 400.
  const auto bus = session.Get();
  if (!bus) return NotInitialized();

  std::string errorId;
  Inserts inserts;
  if (!method.schema.empty() && !JsonValidator(std::string(method.schema)).Validate(call.body, errorId, inserts)) {
    return MakeError(HttpStatus::kBadRequest, errorId, inserts);
  }

  switch (method.service) {
    case FederationService::VNNodeAgentService:
      return Exchange<LUMO_VNNodeAgentServiceFederationWebServiceRequest,
                      LUMO_VNNodeAgentServiceFederationWebServiceResponse>(*bus, method.operationId, std::move(call));
    case FederationService::Configuration:
      return Exchange<LUMO_ConfigurationFederationWebServiceRequest, LUMO_ConfigurationFederationWebServiceResponse>(
          *bus, method.operationId, std::move(call));
    case FederationService::Notification:
      return Exchange<LUMO_NotificationFederationWebServiceRequest, LUMO_NotificationFederationWebServiceResponse>(
          *bus, method.operationId, std::move(call));
  }
  return ReportUnexpected("The operation has no service.");
}

template <class Request, class Response>
HttpResult MessageInterface::Exchange(BusSession& bus, std::int32_t operationId, FederationCall call) {
  // The cast relies on MethodTable.cpp, where ServiceOf derives the service from the operation's
  // type, so the id belongs to the backend chosen here.
  Request request(std::move(call.url), std::move(call.httpMethod), std::move(call.webParameters),
                  static_cast<typename Request::Operation>(operationId), std::move(call.environmentId),
                  std::move(call.body), std::move(call.user));
  std::shared_ptr<Bus::GenericMessage> reply;
  try {
    reply = bus.service.SendRequest(request, RequestTimeout());
  } catch (const Bus::CorvaneException& error) {
    return ReportUnexpected(error.what());
  }
  if (auto failure = FailureOf(reply)) return *failure;
  Response response(reply->header, reply->body);
  return {response.httpStatusCode, std::move(response.json.value)};
}

// A missing reply is ruled out first, since the later steps read its header. A time-out is not
// logged; an error reply is, and its text also becomes the insert of the message.
std::optional<HttpResult> MessageInterface::FailureOf(const std::shared_ptr<Bus::GenericMessage>& reply) const {
  if (!reply) return HttpResult{HttpStatus::kRequestTimeout, MakeTimeoutErrorBody(ErrorId::kMessageTimedOut)};
  if (!reply->header.HasError()) return std::nullopt;
  const MessageError error = reply->GetError();
  LogMessageError(error);
  return MakeError(HttpStatus::kInternalError, ErrorId::kUnexpected, {error.ToString()});
}

HttpResult MessageInterface::NotInitialized() const {
  return MakeError(HttpStatus::kUnavailable, ErrorId::kServiceNotInitialized, {lastError.Get()});
}

HttpResult MessageInterface::ReportUnexpected(const std::string& text) const {
  LogError(text);
  return MakeError(HttpStatus::kInternalError, ErrorId::kUnexpected, {text});
}

HttpResult MessageInterface::MakeError(std::int32_t status, const std::string& id, const Inserts& inserts) const {
  return {status, MakeErrorBody(status, id, inserts)};
}

std::string MessageInterface::MakeErrorBody(std::int32_t status, const std::string& id, const Inserts& inserts) const {
  JsonValue body;
  body.SetStringMember("message", errorCatalogue.GetMessage(id, inserts));
  body.SetNumberMember("httpstatus", status);
  return body.Serialize();
}

std::string MessageInterface::MakeTimeoutErrorBody(const std::string& id) const {
  return MakeErrorBody(HttpStatus::kRequestTimeout, id, {});
}

void MessageInterface::LogError(const std::string& text) const {
  if (const auto bus = session.Get()) bus->logger->LogError(text);
}

void MessageInterface::LogMessageError(const MessageError& error) const {
  if (const auto bus = session.Get()) bus->logger->LogMessageError(&error);
}

}  // namespace Quorvale::LUMO
