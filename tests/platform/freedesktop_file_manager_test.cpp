// Revealing a file through the session bus: a file manager already on the bus, one the bus
// starts on demand, one that answers with an error, and none at all. Each case runs in a
// child copy of this program on a private bus (dbus-run-session).
#include "platform/linux/freedesktop_file_manager.h"
#include "support/private_session_bus.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>

namespace olvu {
namespace {

const char* kChildMode = "OLVU_REVEAL_CHILD";
const char* kServeLog = "OLVU_REVEAL_SERVE_LOG";
const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kPath = QStringLiteral("/org/freedesktop/FileManager1");
const QString kRevealed = QStringLiteral("/srv/shared files/报告.txt");

// A file manager on the bus: records the items it is asked to show, or refuses them.
class FakeFileManager1 final : public QDBusVirtualObject {
public:
  explicit FakeFileManager1(bool refuse) : refuse_(refuse) {}
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != QLatin1String("ShowItems")) return false;
    shown.append(message.arguments().value(0).toStringList());
    connection.send(refuse_ ? message.createErrorReply(QDBusError::Failed, QStringLiteral("no"))
                            : message.createReply());
    return true;
  }
  QStringList shown;

private:
  bool refuse_;
};

bool registerFake(const QString& connectionName, FakeFileManager1& fake) {
  QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
  return bus.registerVirtualObject(kPath, &fake) && bus.registerService(kService);
}

TEST(FreedesktopFileManagerTest, RevealsThroughTheBusElseOpensTheFolder) {
  if (!test::hasPrivateSessionBus()) GTEST_SKIP() << "needs dbus-run-session";
  for (const char* mode : {"running", "activatable", "refusing", "none"}) {
    test::TempDir folder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildMode, mode);
    env.insert(kServeLog, folder.file("served.log"));
    QString services;
    if (QLatin1String(mode) == QLatin1String("activatable")) {
      // Started by the bus on the first call, as an installed file manager that is not running.
      services = folder.file("services");
      folder.write("services/org.freedesktop.FileManager1.service",
                   "[D-BUS Service]\nName=org.freedesktop.FileManager1\nExec=/usr/bin/env " +
                       QByteArray(kServeLog) + "=" + folder.file("served.log").toUtf8() + " " +
                       QCoreApplication::applicationFilePath().toUtf8() +
                       " --gtest_filter=FreedesktopFileManagerServedTest.*\n");
    }
    const test::PrivateSessionBusRun run = test::runOnPrivateSessionBus(
        QStringLiteral("FreedesktopFileManagerChildTest.*"), env, folder.path(), services);
    EXPECT_EQ(run.exitCode, 0) << mode << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("[  PASSED  ] 1 test")))
        << mode << run.output.toStdString();
  }
}

TEST(FreedesktopFileManagerChildTest, Reveal) {
  const QString mode = qEnvironmentVariable(kChildMode);
  if (mode.isEmpty()) GTEST_SKIP() << "runs on a private bus only";
  FakeFileManager1 fake(mode == QLatin1String("refusing"));
  if (mode == QLatin1String("running") || mode == QLatin1String("refusing")) {
    ASSERT_TRUE(registerFake(QStringLiteral("fake-file-manager"), fake));
  }
  QStringList opened;
  FreedesktopFileManager files([&opened](const QString& folder) {
    opened.append(folder);
    return true;
  });
  ASSERT_TRUE(files.reveal(kRevealed));
  const QStringList expectedItem{QUrl::fromLocalFile(kRevealed).toString()};
  if (mode == QLatin1String("running")) {
    ASSERT_TRUE(test::waitUntil([&] { return !fake.shown.isEmpty(); }));
    EXPECT_EQ(fake.shown, expectedItem);
  } else if (mode == QLatin1String("activatable")) {
    QFile log(qEnvironmentVariable(kServeLog));
    ASSERT_TRUE(test::waitUntil([&] { return log.exists() && log.size() > 0; },
                                std::chrono::seconds(30), std::chrono::milliseconds(20)));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()), expectedItem.join(QLatin1Char('\n')));
  } else {
    ASSERT_TRUE(test::waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{QStringLiteral("/srv/shared files")});
  }
  // A call that reached a file manager opens no folder besides, even once its reply is in.
  if (mode == QLatin1String("running") || mode == QLatin1String("activatable")) {
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened.isEmpty());
  }
}

// The file manager the bus starts for the "activatable" case: serves one call, logs its items.
TEST(FreedesktopFileManagerServedTest, ServeOneCall) {
  const QString logPath = qEnvironmentVariable(kServeLog);
  if (logPath.isEmpty()) GTEST_SKIP() << "started by the bus only";
  FakeFileManager1 fake(false);
  QDBusConnection bus = QDBusConnection::sessionBus();
  ASSERT_TRUE(bus.registerVirtualObject(kPath, &fake) && bus.registerService(kService));
  ASSERT_TRUE(test::waitUntil([&] { return !fake.shown.isEmpty(); }, std::chrono::seconds(30)));
  QCoreApplication::processEvents();
  QFile log(logPath);
  ASSERT_TRUE(log.open(QIODevice::WriteOnly));
  log.write(fake.shown.join(QLatin1Char('\n')).toUtf8());
}

} // namespace
} // namespace olvu
