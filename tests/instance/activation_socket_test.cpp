/*
 * Tests the Unix socket through which one launch asks a running instance to activate. The sender
 * is first run against a plain listening socket, the rule for judging received bytes is tested on
 * its own, and at the end the real listener, sender and reader work together. Everything runs on
 * one thread, which works because a connection can wait in the listening socket's queue until it
 * is accepted.
 */
#include "instance/activation_socket.h"
#include "support/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace olvu::instance {
namespace {

// A plain listening socket at `path`; -1 when it cannot be made.
int listenAt(const std::string& path) {
  // Zero-filled, so the copied path ends in a null byte. The copy checks no length: the path must
  // be shorter than sun_path, which is 108 bytes on Linux.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  // bind creates the socket file; when it fails, listen is skipped.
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
  // Delivery succeeds before accept is called, since connection and message wait in the queue.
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
  // Closing a Unix socket leaves its file behind, so the path exists while a connection to it is
  // refused.
  ASSERT_TRUE(QFile::exists(dir.file(kSocketFileName)));
  EXPECT_EQ(sendActivation(stale), Delivery::NotListening);

  // These 205 characters do not fit into a socket address, which is a failure of its own and not
  // an absent listener.
  EXPECT_EQ(sendActivation("/tmp/" + std::string(200, 'x')), Delivery::Failed);
}

// The first line decides; whatever cannot become "activate\n" ends the connection at once.
TEST(ActivationSocketTest, MessageVerdicts) {
  using V = MessageVerdict;
  struct Case {
    std::string_view received;
    bool ended;
    V verdict;
  };
  // An open connection may still complete "activ", an ended one cannot. "activate\r\n" is rejected
  // while still open, because no further bytes could repair it.
  const Case cases[] = {
      {"", false, V::Incomplete},
      {"", true, V::Rejected},
      {"activ", false, V::Incomplete},
      {"activ", true, V::Rejected},
      {"activate\n", false, V::Activate},
      {"activate\n", true, V::Activate},
      {"activate\nactivate\n", false, V::Activate},
      {"activate", true, V::Rejected},
      {"activate\r\n", false, V::Rejected},
      {"quit\n", false, V::Rejected},
      {"ACTIVATE\n", false, V::Rejected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.received) + (c.ended ? " (ended)" : ""));
    EXPECT_EQ(judgeMessage(c.received, c.ended), c.verdict);
  }
}

TEST(ActivationSocketTest, TheListenerReplacesAStaleFileAndHearsALaunch) {
  test::TempDir dir;
  // bind fails on a path that exists, even for an ordinary file like this one, so the listener has
  // to remove it first.
  dir.write(kSocketFileName, "left behind");
  const std::string path = QFile::encodeName(dir.file(kSocketFileName)).toStdString();
  const int listener = listenForActivations(path);
  ASSERT_GE(listener, 0);
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  // The mask drops the file type bits; what remains lets only the owner read and write.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(acceptPeer(listener), -1); // nobody waits: no blocking
  ASSERT_EQ(sendActivation(path), Delivery::Delivered);
  // The message was sent before this call, so accepting and reading need no wait.
  const int peer = acceptPeer(listener);
  ASSERT_GE(peer, 0);
  std::string received;
  EXPECT_EQ(readMessage(peer, received), MessageVerdict::Activate);
  ::close(peer);
  ::close(listener);
  EXPECT_EQ(listenForActivations(""), -1);
}

} // namespace
} // namespace olvu::instance
