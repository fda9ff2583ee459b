/*
 * Loads the initialization library for its first user and counts the users under one lock.
 * InitializeSslLibrary does the work when the count leaves 0, and UninitializeSslLibrary undoes it
 * when the count returns there. SslLibraryReference ties such a pair of calls to the life of an
 * object.
 */
#include "messagebus/tls/SslLibrary.h"

#include <cstdint>
#include <mutex>
#include <utility>

#include "foundation/errors/CorvaneException.h"
#include "messagebus/config/Directories.h"
#include "platform/DynamicLibrary.h"

namespace Quorvale::Corvane::MessageBus {
namespace {

using Platform::DynamicLibrary;
using InitRoutine = void*();
using CleanupRoutine = void(void* handle);

std::mutex sslLibraryLock;  // Guards the four below. A leaf lock.
std::uint32_t sslReferenceCount = 0;
std::unique_ptr<DynamicLibrary> sslLibraryModule;
CleanupRoutine* sslCleanupRoutine = nullptr;
void* sslInitHandle = nullptr;

// Hands a result through, or throws when it tests false, as a null pointer does.
template <class Result>
Result Require(Result result, const char* failure) {
  if (!result) throw std::runtime_error(failure);
  return result;
}

std::unique_ptr<DynamicLibrary> LoadSslInitLibrary() {
  std::filesystem::path path;
  Require(GetSharedDirectory(path), "Unable to locate QV Shared Directory");
  path = JoinPath(JoinPath(path, "qvssl"), "qvsslinit") += DynamicLibrary::FileExtension();
  return Require(DynamicLibrary::Load(path), "Failed to load QV-SSL Initialization library");
}

}  // namespace

void InitializeSslLibrary() {
  const std::lock_guard lock(sslLibraryLock);
  if (sslReferenceCount == 0) {
    std::unique_ptr<DynamicLibrary> library = LoadSslInitLibrary();
    auto* sslInitRoutine = Require(library->Find<InitRoutine>("QVSSLINIT_Init"),
                                   "Failed to find initialization routine in QV-SSL Initialization library");
    auto* cleanup = Require(library->Find<CleanupRoutine>("QVSSLINIT_Uninit"),
                            "Failed to find cleanup routine in QV-SSL Initialization library");
    // Both routines are looked up before this call, so nothing is initialised that could not be
    // cleaned up. A throw up to here leaves the count at 0, and the next caller starts afresh.
    sslInitHandle = Require(sslInitRoutine(), "Initialization routine in QV-SSL Initialization library failed");
    sslCleanupRoutine = cleanup;
    sslLibraryModule = std::move(library);
  }
  ++sslReferenceCount;
}

void UninitializeSslLibrary() {
  const std::lock_guard lock(sslLibraryLock);
  if (sslReferenceCount == 0 || --sslReferenceCount > 0) return;
  // The cleanup routine lies inside the library, so it has to run before the module is released.
  std::exchange(sslCleanupRoutine, nullptr)(std::exchange(sslInitHandle, nullptr));
  sslLibraryModule.reset();
}

SslLibraryReference::SslLibraryReference() {
  try {
    InitializeSslLibrary();
  } catch (const std::runtime_error& error) {
    // A constructor that throws gets no destructor call, so a reference that was not taken is not
    // given back.
    throw CorvaneException(error.what(), Failure::kSslInitialization);
  }
}

}  // namespace Quorvale::Corvane::MessageBus
