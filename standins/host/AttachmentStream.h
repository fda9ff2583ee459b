#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/Connection.h"

namespace Quorvale::StandIns {

/// Sends a response while it is being written, always one byte behind, so that only Finish can make it look complete.
/// One thread at a time may call.
class AttachmentStream {
 public:
  /// `head` is the response's finished header block. Without a `length` the body goes out in chunks.
  AttachmentStream(Connection& connection, std::string head, std::optional<std::uint64_t> length);

  void Write(std::string_view data);
  /// Completes the response. If more or fewer bytes were written than announced, closes the connection instead.
  void Finish();

 private:
  void Send(std::string_view first, std::string_view second);

  Connection& connection;
  const std::optional<std::uint64_t> length;
  const bool headOnly;  // The head alone is then a complete response, so it is the head that is held back.
  std::uint64_t written = 0;
  std::string heldBack;
};

}  // namespace Quorvale::StandIns
