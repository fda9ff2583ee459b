#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "foundation/json/DateTime.h"

struct bio_st;
struct x509_st;

namespace Quorvale::Corvane::MessageBus {

/// The first certificate of a PEM file, for the sake of its dates. It belongs to one thread. Throws CorvaneException.
class AutoCert {
 public:
  AutoCert() = default;
  AutoCert(const AutoCert&) = delete;
  AutoCert& operator=(const AutoCert&) = delete;
  ~AutoCert() { Free(); }

  void Load(const std::filesystem::path& path);
  DateTime GetNotBefore() const;
  DateTime GetNotAfter() const;
  void Free();

 private:
  const x509_st* RequireCertificate() const;

  bio_st* bio = nullptr;
  x509_st* certificate = nullptr;
};

/// The seconds since 1970 of an ASN.1 UTCTime (type 23) or GeneralizedTime (type 24). What follows the seconds is not
/// read, and digits that the text lacks count as zero.
std::int64_t ParseAsn1Time(int type, std::string_view text);

}  // namespace Quorvale::Corvane::MessageBus
