#pragma once

#include <cstddef>
#include <memory>

namespace Quorvale::Testing {

/// Forwards loopback connections to a port, and fails them on demand.
class Relay {
 public:
  enum class Mode {
    Forward,
    /// Connections are accepted and stay open, but nothing more passes on those that see any traffic.
    Freeze,
    /// New connections are accepted and closed at once.
    HangUp,
    /// New connections are refused.
    Refuse,
    /// New connections get no answer at all, as from a host that has left the network.
    Silent,
  };

  explicit Relay(int targetPort);
  ~Relay();

  int Port() const;
  void SetMode(Mode mode);
  /// Forwards that many more bytes, whatever the direction, and then freezes as Freeze does.
  void FreezeAfter(std::size_t bytes);
  /// Closes every connection that is open.
  void Cut();
  /// Closes the first connection that it accepted after it was made or last cut, and no other.
  void CutFirst();
  int AcceptedCount() const;
  std::size_t ForwardedBytes() const;
  /// The connections to the relay's port whose opening went unanswered and was sent again, as each one's is about a
  /// second after it began while the relay is Silent.
  int UnansweredCount() const;

 private:
  struct State;
  const std::unique_ptr<State> state;
};

}  // namespace Quorvale::Testing
