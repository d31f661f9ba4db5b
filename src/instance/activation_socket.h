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

} // namespace olvu::instance
