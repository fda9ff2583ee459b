/*
 * Checks the platform layer against the real system or the test machine: typed registry reads,
 * narrow path conversion, library loading and waiting on a socket. Each test builds what it needs
 * and runs on its own. The library test moves the working directory of the process for a while and
 * puts it back.
 */
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <future>

#include "platform/CodePage.h"
#include "platform/DynamicLibrary.h"
#include "platform/LastError.h"
#include "platform/Registry.h"
#include "platform/SocketWaiter.h"
#include "support/Expectations.h"
#include "support/Machine.h"

namespace Quorvale::Testing {
namespace {

using namespace Platform;
using boost::asio::ip::tcp;

TEST(Registry, GivesOnlyValuesOfTheWantedKind) {
  Machine machine;
  EXPECT_FALSE(ReadRegistryPath(kPluginKey, "Folder"));
  EXPECT_FALSE(ReadRegistryNumber(kPluginKey, "Timeout"));

  machine.SetValue(kPluginKey, "Folder", "some folder");
  machine.SetValue(kPluginKey, "Empty", "");
  machine.SetValue(kPluginKey, "Expandable", "some folder", Machine::ValueType::ExpandableText);
  // The largest 32-bit value, which must come back whole.
  machine.SetValue(kPluginKey, "Timeout", "4294967295", Machine::ValueType::Number);
  machine.SetValue(kPluginKey, "Long", "4294967296");

  EXPECT_EQ(ReadRegistryPath(kPluginKey, "Folder"), "some folder");
  // An empty text counts as no path, and expandable text is refused even though its content would
  // do.
  for (const char* name : {"Empty", "Expandable", "Missing"}) EXPECT_FALSE(ReadRegistryPath(kPluginKey, name)) << name;
  EXPECT_EQ(ReadRegistryNumber(kPluginKey, "Timeout"), 4294967295U);
  for (const char* name : {"Folder", "Long", "Missing"}) EXPECT_FALSE(ReadRegistryNumber(kPluginKey, name)) << name;
}

TEST(CodePage, NarrowPathsNameTheSameFile) {
  // The ü lies outside ASCII, so the round trip depends on the narrow encoding.
  const std::filesystem::path path(u"b\u00fcro/ca.pem");
  EXPECT_EQ(FromNarrowPath(ToNarrowPath(path)), path);
  EXPECT_EQ(ToNarrowPath(FromNarrowPath("")), "");
}

TEST(DynamicLibrary, LoadsByAbsoluteOrRelativePathAndSaysWhyItCannot) {
  // The slashes bind before +=, so the extension is appended to the file name and not added as
  // another path element.
  const auto file = std::filesystem::path(SHARED_FOLDER) / "qvssl" / "qvsslinit" += DynamicLibrary::FileExtension();
  const auto folder = std::filesystem::current_path();
  std::filesystem::current_path(SHARED_FOLDER);
  for (const auto& path : {file, file.lexically_relative(SHARED_FOLDER)}) {
    const auto library = DynamicLibrary::Load(path);
    ASSERT_TRUE(library) << path;
    EXPECT_TRUE(library->Find<void()>("QVSSLINIT_Init"));
    EXPECT_FALSE(library->Find<void()>("Other"));
  }
  // Loading must leave the working directory where it was.
  EXPECT_TRUE(std::filesystem::equivalent(".", SHARED_FOLDER));
  std::filesystem::current_path(folder);

  std::string reason;
  EXPECT_FALSE(DynamicLibrary::Load(file.parent_path() / "missing", &reason));
  EXPECT_NE(reason, "");
}

TEST(SocketWaiter, SleepsUntilInputAWakeUpOrABreak) {
  boost::asio::io_context io;
  // Port 0 lets the system pick a free port. The connection completes in the backlog, so one
  // thread can connect first and accept afterwards.
  tcp::acceptor acceptor(io, {boost::asio::ip::address_v4::loopback(), 0});
  tcp::socket ours(io);
  ours.connect(acceptor.local_endpoint());
  tcp::socket theirs = acceptor.accept();
  ours.non_blocking(true);
  const auto socket = static_cast<int>(ours.native_handle());
  SocketWaiter waiter;
  const auto waitEndsEarly = [&] { return TimeOf([&] { waiter.Wait(socket, kPatience); }) < kPatience / 2; };

  // A wake-up sent before the wait is remembered, and used up by it.
  waiter.Wake();
  EXPECT_TRUE(waitEndsEarly());
  EXPECT_GE(TimeOf([&] { waiter.Wait(socket, 100ms); }), 80ms) << "one wake-up ends one wait";

  theirs.send(boost::asio::buffer("x", 1));
  EXPECT_TRUE(waitEndsEarly());
  EXPECT_TRUE(waitEndsEarly()) << "the input is still unread";

  BreakSocket(socket);
  boost::system::error_code error;
  ours.send(boost::asio::buffer("x", 1), 0, error);
  EXPECT_TRUE(error);
}

}  // namespace
}  // namespace Quorvale::Testing
