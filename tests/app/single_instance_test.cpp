#include "app/single_instance.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QSysInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <future>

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
