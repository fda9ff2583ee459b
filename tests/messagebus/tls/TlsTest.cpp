/*
 * Checks TLS connections to the test broker and the reading of certificates. The fixture makes
 * managers for the broker's TLS port with a chosen host and CA file; asking one for a channel
 * forces the connection, and the failure text tells why the broker was not trusted. The remaining
 * cases load files into an AutoCert and compare its validity window with the present time, or
 * parse literal ASN.1 times.
 */
#include <fstream>
#include <sstream>

#include "messagebus/tls/AutoCert.h"
#include "support/BusFixture.h"

namespace Quorvale::Testing {
namespace {

using namespace Bus;

class Tls : public BusFixture {
 protected:
  std::shared_ptr<AmqpConnectionManager> NewTlsManager(const char* host, const std::string& certPath) const {
    AmqpConnectionSettings settings = broker.Settings(broker.tlsPort);
    settings.host = host;
    settings.useTls = true;
    settings.certPath = certPath;
    return std::make_shared<AmqpConnectionManager>(settings);
  }

  std::string FailureWith(const char* host, const char* authority) const {
    return FailureOf([&] { NewTlsManager(host, broker.folder / authority)->CreatePublisherChannel(); });
  }
};

TEST_F(Tls, CarriesLargeRequestsByNameOrAddressWithARelativeCaFile) {
  // A CA path that is not absolute is looked up in this folder, so the file must be there before
  // the first connection.
  std::filesystem::create_directories(machine.corvaneFolder / "Certificates");
  std::filesystem::copy_file(broker.folder / "ca.pem", machine.corvaneFolder / "Certificates" / "relative.pem");
  const auto echo = NewEcho();
  for (const char* host : {"localhost", "127.0.0.1"}) {
    const auto service = NewService(NewTlsManager(host, "relative.pem"));
    // A TLS record holds at most 16 KiB, so this text needs more than 60 of them in each
    // direction.
    TextMessage request("Echo", "Ask", std::string(1'000'000, 'x'));
    const auto reply = service->SendRequest(request);
    EXPECT_TRUE(reply && reply->body.View() == request.text) << host;
  }
}

TEST_F(Tls, EachReasonToDistrustTheBrokerHasItsText) {
  const std::string status = " RabbitMQ client (rabbitmq-c) status code: ";
  // An address is exempt from the check of the host name, but not from that of the authority, so
  // both must fail alike.
  for (const char* host : {"localhost", "127.0.0.1"}) {
    EXPECT_EQ(FailureWith(host, "unknown-ca.pem"), "-251035 SSL peer verification failed." + status + "-514");
  }
  EXPECT_EQ(FailureWith("localhost", "expired-ca.pem"),
            "-251034 Certificate expired or system time incorrect." + status + "-514");
  EXPECT_EQ(FailureWith("0x7f000001", "ca.pem"), "-251022 Error opening TCP socket." + status + "-513")
      << "a name of the loopback address that the certificate does not bear";
  EXPECT_EQ(FailureWith("localhost", "none.pem"),
            "-251023 Error setting CA certificate: " + (broker.folder / "none.pem").string() + ". AMQP status -512");
}

TEST_F(Tls, AnUnreadableCertificateSaysWhy) {
  AutoCert certificate;
  const std::string path = machine.scratch.path / "ca.pem";
  const std::string failure = "-251036 Failed to load SSL certificate from path '" + path;
  // The file does not exist yet, so opening it fails. The next check writes it empty, which moves
  // the failure on to the parsing.
  EXPECT_THAT(FailureOf([&] { certificate.Load(path); }),
              StartsWith(failure + "'.  BIO read filename failed. OpenSSL error "));
  EXPECT_THAT(FailureOf([&] { certificate.Load(WriteFile(path, "")); }),
              StartsWith(failure + "'. PEM read failed. OpenSSL error "));
  // The failed loads have left no certificate to ask.
  EXPECT_EQ(FailureOf([&] { certificate.GetNotAfter(); }), "-251036 Auto cert not initialized.");
}

TEST_F(Tls, TheFirstCertificateOfAFileGivesTheValidityWindow) {
  const auto read = [this](const char* name) {
    std::ostringstream text;
    text << std::ifstream(broker.folder / name).rdbuf();
    return text.str();
  };
  AutoCert certificate;
  // The expired certificate stands first. Were the second one used, the end of the window would
  // lie after now.
  certificate.Load(WriteFile(machine.scratch.path / "both.pem", read("expired-ca.pem") + read("ca.pem")));
  const DateTime now = UtcNowInWholeSeconds();
  EXPECT_LT(certificate.GetNotAfter(), now);

  // Loading again replaces the certificate that the object held.
  certificate.Load(broker.folder / "ca.pem");
  EXPECT_LE(certificate.GetNotBefore(), now);
  EXPECT_GT(certificate.GetNotAfter(), now);
}

TEST(Asn1Time, ReadsBothFormsAndStaysWithinTheText) {
  EXPECT_EQ(ParseAsn1Time(23, "700101000000Z"), 0);
  EXPECT_EQ(ParseAsn1Time(23, "691231235959Z"), 3155759999);
  // This is 2 to the power of 31, the first second that a signed 32-bit time cannot hold.
  EXPECT_EQ(ParseAsn1Time(24, "20380119031408Z"), 2147483648);
  // The view ends after 700102, and the nines behind it must not be read. The missing time of day
  // counts as midnight, which gives one day, or 86400 seconds.
  EXPECT_EQ(ParseAsn1Time(23, std::string_view("700102999999", 6)), 86400);
}

}  // namespace
}  // namespace Quorvale::Testing
