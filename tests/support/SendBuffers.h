#pragma once

namespace Quorvale::Testing {

/// Fills the send buffer of every socket of this process that is connected to that loopback port, as a link fills
/// whose other end has stopped reading. The buffers are made small and fixed first, so that they stay full. Returns how
/// many sockets it filled.
int FillSendBuffers(int peerPort);

}  // namespace Quorvale::Testing
