#include "app/single_instance.h"
#include "instance/activation_socket.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QSysInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <string>

namespace olvu {
namespace {

TEST(SingleInstanceTest, SecondClaimHandsActivationToTheFirst) {
  test::TempDir dir;
  SingleInstance first(dir.path());
  ASSERT_EQ(first.claim(), SingleInstance::Role::Primary);
  ASSERT_TRUE(first.listen());
  QSignalSpy activations(&first, &SingleInstance::activationRequested);
  // The lock file names the process and host: the user's alone.
  EXPECT_EQ(QFile::permissions(dir.file("olvu.lock")) &
                ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
            QFile::ReadOwner | QFile::WriteOwner);

  SingleInstance second(dir.path());
  EXPECT_EQ(second.claim(), SingleInstance::Role::Secondary);
  EXPECT_TRUE(second.activationDelivered());
  EXPECT_TRUE(activations.wait(5000));
  EXPECT_EQ(activations.count(), 1);
}

TEST(SingleInstanceTest, LockOfADeadProcessAndAStaleSocketAreTakenOver) {
  test::TempDir dir;
  {
    QFile lock(dir.file("olvu.lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("999999\nolvu\n" + QSysInfo::machineHostName().toUtf8() + "\n"); // no such process
  }
  dir.write("olvu.sock", "left behind");
  SingleInstance instance(dir.path());
  EXPECT_EQ(instance.claim(), SingleInstance::Role::Primary);
}

TEST(SingleInstanceTest, OtherMessagesAreIgnored) {
  test::TempDir dir;
  SingleInstance first(dir.path());
  ASSERT_EQ(first.claim(), SingleInstance::Role::Primary);
  ASSERT_TRUE(first.listen());
  QSignalSpy activations(&first, &SingleInstance::activationRequested);
  // The lock file names the process and host: the user's alone.
  EXPECT_EQ(QFile::permissions(dir.file("olvu.lock")) &
                ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
            QFile::ReadOwner | QFile::WriteOwner);
  QLocalSocket socket;
  socket.connectToServer(first.socketPath());
  ASSERT_TRUE(socket.waitForConnected(2000));
  socket.write("quit\n");
  socket.waitForBytesWritten(1000);
  EXPECT_FALSE(activations.wait(300));
}

// A peer with anything but the message, more than fits it, or half of it is hung up on and
// heard no further; the door stays open for the next launch.
TEST(SingleInstanceTest, ABadPeerIsHungUpOnAndTheNextLaunchIsStillHeard) {
  test::TempDir dir;
  SingleInstance first(dir.path());
  ASSERT_EQ(first.claim(), SingleInstance::Role::Primary);
  ASSERT_TRUE(first.listen());
  QSignalSpy activations(&first, &SingleInstance::activationRequested);
  const std::string path = QFile::encodeName(first.socketPath()).toStdString();
  const std::string messages[] = {"quit\n", std::string(4000, 'x'), "activate", "activ"};
  for (const std::string& message : messages) {
    SCOPED_TRACE(message.substr(0, 16));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::send(fd, message.data(), message.size(), MSG_NOSIGNAL), ssize_t(message.size()));
    // A half message is judged once the peer stops sending.
    if (message.size() < instance::kActivateMessage.size()) ::shutdown(fd, SHUT_WR);
    EXPECT_TRUE(test::waitUntil([fd] {
      char byte = 0;
      const ssize_t n = ::recv(fd, &byte, 1, 0);
      return n == 0 || (n < 0 && errno != EAGAIN);
    }));
    ::close(fd);
  }
  EXPECT_EQ(activations.count(), 0);
  EXPECT_EQ(instance::sendActivation(path), instance::Delivery::Delivered);
  EXPECT_TRUE(activations.wait(5000));
  EXPECT_EQ(activations.count(), 1);
}

// The claim comes before the application object; the running instance listens only once its
// own exists. A launch in between waits for it and is heard.
TEST(SingleInstanceTest, ALaunchWhileTheFirstIsStillStartingIsHeardOnceItListens) {
  test::TempDir dir;
  SingleInstance first(dir.path());
  ASSERT_EQ(first.claim(), SingleInstance::Role::Primary);
  QSignalSpy activations(&first, &SingleInstance::activationRequested);
  auto second = std::async(std::launch::async, [&dir] {
    SingleInstance instance(dir.path());
    const SingleInstance::Role role = instance.claim(5000);
    return std::pair{role, instance.activationDelivered()};
  });
  QThread::msleep(300);
  ASSERT_TRUE(first.listen());
  EXPECT_TRUE(activations.wait(5000));
  const auto [role, delivered] = second.get();
  EXPECT_EQ(role, SingleInstance::Role::Secondary);
  EXPECT_TRUE(delivered);
  // Nobody listening at all: the second launch gives up after its wait and still exits.
  test::TempDir other;
  SingleInstance holder(other.path());
  ASSERT_EQ(holder.claim(), SingleInstance::Role::Primary);
  SingleInstance late(other.path());
  EXPECT_EQ(late.claim(100), SingleInstance::Role::Secondary);
  EXPECT_FALSE(late.activationDelivered());
}

TEST(SingleInstanceTest, MissingFolderFails) {
  test::TempDir dir;
  SingleInstance instance(dir.file("absent"));
  EXPECT_EQ(instance.claim(), SingleInstance::Role::Failed);
}

} // namespace
} // namespace olvu
