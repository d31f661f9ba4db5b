#include "app/single_instance.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QSysInfo>
#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(SingleInstanceTest, SecondClaimHandsActivationToTheFirst) {
  test::TempDir dir;
  SingleInstance first(dir.path());
  ASSERT_EQ(first.claim(), SingleInstance::Role::Primary);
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

TEST(SingleInstanceTest, MissingFolderFails) {
  test::TempDir dir;
  SingleInstance instance(dir.file("absent"));
  EXPECT_EQ(instance.claim(), SingleInstance::Role::Failed);
}

} // namespace
} // namespace olvu
