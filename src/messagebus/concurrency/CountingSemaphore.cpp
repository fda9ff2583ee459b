#include "messagebus/concurrency/CountingSemaphore.h"

#include <string>

#include "foundation/errors/CorvaneException.h"
#include "platform/LastError.h"

namespace Quorvale::Corvane::MessageBus {
namespace {

using WaitResult = Platform::Semaphore::WaitResult;

CorvaneException ConstructionFailure(std::uint32_t error) {
  const auto failure = [error](const std::string& reason, std::int32_t code) {
    return CorvaneException("Construct failed: " + reason + " Error: " + std::to_string(error), code);
  };
  switch (Platform::ClassifyError(error)) {
    case Platform::ErrorKind::InvalidParameter:
      return failure("Invalid parameter.", Failure::kInvalidParameter);
    case Platform::ErrorKind::OutOfMemory:
      return failure("Out of memory.", Failure::kOutOfMemory);
    default:
      return failure("OS error.", Failure::kOperatingSystem);
  }
}

}  // namespace

CountingSemaphore::CountingSemaphore() {
  if (!semaphore.IsValid()) throw ConstructionFailure(Platform::LastError());
}

void CountingSemaphore::Acquire() {
  if (semaphore.Wait() != WaitResult::Acquired) {
    throw CorvaneException("Acquire -- unexpected failure.", Failure::kGeneral);
  }
}

bool CountingSemaphore::TryAcquire(std::chrono::milliseconds timeout) {
  const WaitResult result = semaphore.Wait(timeout);
  if (result == WaitResult::Failed) {
    throw CorvaneException("Acquire with timeout -- unexpected failure.", Failure::kGeneral);
  }
  return result == WaitResult::Acquired;
}

}  // namespace Quorvale::Corvane::MessageBus
