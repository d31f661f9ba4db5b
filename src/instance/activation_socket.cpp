#include "instance/activation_socket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace olvu::instance {

Delivery sendActivation(const std::string& socketPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath.size() >= sizeof(address.sun_path)) return Delivery::Failed;
  std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Delivery::Failed;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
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

} // namespace olvu::instance
