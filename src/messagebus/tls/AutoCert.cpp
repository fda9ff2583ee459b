/*
 * Reads the first certificate of a PEM file through OpenSSL and turns its validity dates into
 * DateTime values. Load drops what an earlier call left, opens the file and parses it, and a
 * failure throws with the texts of OpenSSL's error queue. The two date getters go through
 * RequireCertificate, which throws while no certificate is loaded, and pass the ASN.1 text on to
 * ParseAsn1Time.
 */
#include "messagebus/tls/AutoCert.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <array>
#include <chrono>
#include <utility>

#include "foundation/errors/CorvaneException.h"
#include "platform/CodePage.h"

namespace Quorvale::Corvane::MessageBus {
namespace {

// Empties the thread's error queue into the text.
CorvaneException LoadFailure(const std::string& path, const char* reason) {
  std::string text = "Failed to load SSL certificate from path '" + path + "'." + reason;
  while (const unsigned long error = ERR_get_error()) {
    std::array<char, 256> description{};
    ERR_error_string_n(error, description.data(), description.size());
    text += " OpenSSL error " + std::to_string(error) + ": " + description.data();
  }
  return {text, Failure::kCertificateFile};
}

DateTime ToDateTime(const ASN1_TIME* time) {
  const std::string_view text(reinterpret_cast<const char*>(ASN1_STRING_get0_data(time)),
                              static_cast<std::size_t>(ASN1_STRING_length(time)));
  return DateTimeFromUnixTime(std::chrono::seconds(ParseAsn1Time(ASN1_STRING_type(time), text)));
}

// Cuts the digits off the front of the text. A missing or foreign character still holds its place
// as a zero, so two digits taken from "7" give 70.
int TakeDigits(std::string_view& text, int count) {
  int number = 0;
  for (; count > 0; --count) {
    const bool isDigit = !text.empty() && text.front() >= '0' && text.front() <= '9';
    number = number * 10 + (isDigit ? text.front() - '0' : 0);
    if (!text.empty()) text.remove_prefix(1);
  }
  return number;
}

int TakeYear(int type, std::string_view& text) {
  if (type == V_ASN1_GENERALIZEDTIME) return TakeDigits(text, 4);
  if (type != V_ASN1_UTCTIME) return 1900;
  const int inCentury = TakeDigits(text, 2);
  return inCentury + (inCentury < 70 ? 2000 : 1900);
}

}  // namespace

void AutoCert::Load(const std::filesystem::path& path) {
  Free();
  std::string narrowPath = Platform::ToNarrowPath(path);
  // Kept in the member before the check, so that Free still releases it after a throw.
  bio = BIO_new(BIO_s_file());
  if (bio == nullptr || BIO_read_filename(bio, narrowPath.data()) <= 0) {
    throw LoadFailure(narrowPath, "  BIO read filename failed.");
  }
  certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  if (certificate == nullptr) throw LoadFailure(narrowPath, " PEM read failed.");
}

DateTime AutoCert::GetNotBefore() const { return ToDateTime(X509_get0_notBefore(RequireCertificate())); }

DateTime AutoCert::GetNotAfter() const { return ToDateTime(X509_get0_notAfter(RequireCertificate())); }

void AutoCert::Free() {
  X509_free(std::exchange(certificate, nullptr));
  BIO_free(std::exchange(bio, nullptr));
}

const x509_st* AutoCert::RequireCertificate() const {
  if (certificate == nullptr) throw CorvaneException("Auto cert not initialized.", Failure::kCertificateFile);
  return certificate;
}

std::int64_t ParseAsn1Time(int type, std::string_view text) {
  using namespace std::chrono;
  // Each call shortens the text, so the fields must be taken in this order, one statement at a
  // time. "19700102000000Z" as a GeneralizedTime gives 86400.
  const year_month newYear = year(TakeYear(type, text)) / January;
  // Adding months to a year_month carries over into the next or previous year, so month 13 becomes
  // January and month 00 December instead of an invalid date.
  sys_seconds time = sys_days((newYear + months(TakeDigits(text, 2) - 1)) / 1);
  time += days(TakeDigits(text, 2) - 1);
  time += hours(TakeDigits(text, 2));
  time += minutes(TakeDigits(text, 2));
  time += seconds(TakeDigits(text, 2));
  return time.time_since_epoch().count();
}

}  // namespace Quorvale::Corvane::MessageBus
