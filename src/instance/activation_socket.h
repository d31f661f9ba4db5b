#pragma once

#include <string>
#include <string_view>

// The running instance's door, in plain POSIX: the launcher uses it before any library of the
// app is loaded, the app itself to listen and, while the running instance still starts, to
// knock again. Nothing here may need Qt.
namespace olvu::instance {

// In the runtime folder: the lock the running instance holds and the socket it listens on.
inline constexpr const char* kLockFileName = "olvu.lock";
inline constexpr const char* kSocketFileName = "olvu.sock";
// The one message a launch hands over.
inline constexpr std::string_view kActivateMessage = "activate\n";

enum class Delivery {
  Delivered,    // the whole message was written to a listening instance
  NotListening, // no socket, or nobody accepts on it
  Failed,       // the path does not fit a socket address, or the write broke off
};

// One attempt: connects to the socket at `socketPath` and writes the activation message.
Delivery sendActivation(const std::string& socketPath);

// What the bytes a peer sent so far ask for. The message is one line: its first line decides,
// and anything that cannot become that line ends the connection.
enum class MessageVerdict {
  Incomplete, // a beginning of the message; more may follow
  Activate,   // the whole message
  Rejected,   // anything else, or the peer left before the message was complete
};
// `ended`: the peer has closed its side, so nothing more will come.
MessageVerdict judgeMessage(std::string_view received, bool ended);

// The running instance listens on `socketPath` for this user alone (0600). A file already
// there is replaced: call it only while holding the instance lock. The listening descriptor,
// non-blocking and close-on-exec, or -1 (errno tells why).
int listenForActivations(const std::string& socketPath);
// The next peer waiting on `listener` (non-blocking, close-on-exec), or -1 when none waits.
int acceptPeer(int listener);
// Reads, without blocking, what `peer` sent after the `received` bytes (never more than the
// message's length in all) and judges the whole.
MessageVerdict readMessage(int peer, std::string& received);

} // namespace olvu::instance
