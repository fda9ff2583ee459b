#pragma once

/// The platform's library "qvsslinit" prepares OpenSSL for the process. It stays loaded while anyone holds a reference.
/// Any thread may call.
namespace Quorvale::Corvane::MessageBus {

/// Takes a reference. The first loads and initialises the library, and throws std::runtime_error when it cannot.
void InitializeSslLibrary();

/// Gives a reference back, if there is one. The last cleans up and unloads.
void UninitializeSslLibrary();

/// One reference, for the life of its owner. Throws CorvaneException with the loader's text.
class SslLibraryReference {
 public:
  SslLibraryReference();
  SslLibraryReference(const SslLibraryReference&) = delete;
  SslLibraryReference& operator=(const SslLibraryReference&) = delete;
  ~SslLibraryReference() { UninitializeSslLibrary(); }
};

}  // namespace Quorvale::Corvane::MessageBus
