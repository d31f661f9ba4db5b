#include "instance/activation_socket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

namespace olvu::instance {

namespace {

std::optional<sockaddr_un> socketAddress(const std::string& socketPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath.size() >= sizeof(address.sun_path)) return std::nullopt;
  std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
  return address;
}

} // namespace

Delivery sendActivation(const std::string& socketPath) {
  const std::optional<sockaddr_un> address = socketAddress(socketPath);
  if (!address) return Delivery::Failed;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Delivery::Failed;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0) {
    ::close(fd);
    return Delivery::NotListening;
  }
  std::size_t sent = 0;
  while (sent < kActivateMessage.size()) {
    const ssize_t n =
        ::send(fd, kActivateMessage.data() + sent, kActivateMessage.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent += std::size_t(n);
  }
  ::close(fd);
  return sent == kActivateMessage.size() ? Delivery::Delivered : Delivery::Failed;
}

MessageVerdict judgeMessage(std::string_view received, bool ended) {
  if (received.starts_with(kActivateMessage)) return MessageVerdict::Activate;
  if (kActivateMessage.starts_with(received) && !ended) return MessageVerdict::Incomplete;
  return MessageVerdict::Rejected;
}

int listenForActivations(const std::string& socketPath) {
  // An empty path would bind to an address of the kernel's choosing.
  const std::optional<sockaddr_un> address =
      socketPath.empty() ? std::nullopt : socketAddress(socketPath);
  if (!address) {
    errno = ENAMETOOLONG;
    return -1;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // The socket file of an instance that is gone would make the bind fail.
  ::unlink(socketPath.c_str());
  // The folder is the user's alone (0700); the socket is made the user's alone as well.
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0 ||
      ::chmod(socketPath.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, SOMAXCONN) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

int acceptPeer(int listener) {
  while (true) {
    const int peer = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (peer >= 0 || errno != EINTR) return peer;
  }
}

MessageVerdict readMessage(int peer, std::string& received) {
  std::array<char, kActivateMessage.size()> chunk{};
  while (received.size() < kActivateMessage.size()) {
    const ssize_t n = ::recv(peer, chunk.data(), kActivateMessage.size() - received.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) return judgeMessage(received, true); // closed, or the connection broke
    received.append(chunk.data(), std::size_t(n));
    if (judgeMessage(received, false) != MessageVerdict::Incomplete) break;
  }
  return judgeMessage(received, false);
}

} // namespace olvu::instance
