#include "instance/activation_socket.h"
#include "support/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace olvu::instance {
namespace {

// A plain listening socket at `path`; -1 when it cannot be made.
int listenAt(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(fd, 4) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

TEST(ActivationSocketTest, ListeningInstanceReceivesTheWholeMessage) {
  test::TempDir dir;
  const std::string path = QFile::encodeName(dir.file(kSocketFileName)).toStdString();
  const int server = listenAt(path);
  ASSERT_GE(server, 0);
  EXPECT_EQ(sendActivation(path), Delivery::Delivered);
  const int peer = ::accept(server, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  char received[64] = {};
  EXPECT_EQ(std::string_view(received, std::size_t(::read(peer, received, sizeof(received)))),
            kActivateMessage);
  ::close(peer);
  ::close(server);
}

TEST(ActivationSocketTest, NobodyListeningOrAPathTooLongIsNoDelivery) {
  test::TempDir dir;
  const std::string absent = QFile::encodeName(dir.file("absent.sock")).toStdString();
  EXPECT_EQ(sendActivation(absent), Delivery::NotListening);

  // The socket file of an instance that died: it exists, nobody accepts on it.
  const std::string stale = QFile::encodeName(dir.file(kSocketFileName)).toStdString();
  ::close(listenAt(stale));
  ASSERT_TRUE(QFile::exists(dir.file(kSocketFileName)));
  EXPECT_EQ(sendActivation(stale), Delivery::NotListening);

  EXPECT_EQ(sendActivation("/tmp/" + std::string(200, 'x')), Delivery::Failed);
}

} // namespace
} // namespace olvu::instance
