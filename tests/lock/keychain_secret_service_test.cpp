// The real secret store: QtKeychain over the Secret Service of a gnome-keyring that the test
// starts and unlocks on a private session bus, and the same calls on a bus without any
// Secret Service. Each runs in a child copy of this program under dbus-run-session.
#include "lock/keychain_service.h"
#include "platform/linux/qt_keychain_secret_store.h"
#include "support/private_session_bus.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace olvu {
namespace {

const char* kChildFlag = "OLVU_KEYCHAIN_CHILD";

QString runChild(const QString& mode, const QString& home, const QString& busFolder,
                 int* exitCode) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kChildFlag, mode);
  env.insert("HOME", home);
  env.insert("XDG_DATA_HOME", home + "/data");
  env.insert("XDG_CONFIG_HOME", home + "/config");
  env.insert("XDG_CACHE_HOME", home + "/cache");
  env.insert("XDG_RUNTIME_DIR", home + "/run");
  QDir().mkpath(home + "/run");
  QFile::setPermissions(home + "/run",
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // A bus that starts no service on demand: the only Secret Service is one the child starts.
  const test::PrivateSessionBusRun run =
      test::runOnPrivateSessionBus(QStringLiteral("KeychainSessionChildTest.*"), env, busFolder);
  *exitCode = run.exitCode;
  return run.output;
}

TEST(KeychainSecretServiceTest, ReadSaveReplaceAndMissingWithAndWithoutASecretService) {
  if (!test::hasPrivateSessionBus() ||
      QStandardPaths::findExecutable("gnome-keyring-daemon").isEmpty())
    GTEST_SKIP() << "needs dbus-run-session and gnome-keyring";
  for (const QString& mode : {QStringLiteral("keyring"), QStringLiteral("none")}) {
    test::TempDir home;
    test::TempDir bus;
    int exitCode = -1;
    const QString output = runChild(mode, home.path(), bus.path(), &exitCode);
    EXPECT_EQ(exitCode, 0) << mode.toStdString() << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
  }
}

using Read = std::expected<std::optional<QByteArray>, KeychainService::KeychainFailure>;
using Save = std::expected<void, KeychainService::KeychainFailure>;

struct Calls {
  explicit Calls(KeychainService& s) : service(s) {}
  Read read(const KeychainService::GenericPasswordQuery& query) {
    std::optional<Read> result;
    service.readData(query, &receiver, [&](const Read& r) { result = r; });
    EXPECT_TRUE(test::waitUntil([&] { return result.has_value(); }, std::chrono::seconds(30)));
    return result.value_or(Read());
  }
  Save save(const QByteArray& data, const KeychainService::GenericPasswordQuery& query) {
    std::optional<Save> result;
    service.saveData(data, query, &receiver, [&](const Save& r) { result = r; });
    EXPECT_TRUE(test::waitUntil([&] { return result.has_value(); }, std::chrono::seconds(30)));
    return result.value_or(Save());
  }
  KeychainService& service;
  QObject receiver;
};

QStringList filesUnder(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext())
    files << it.next();
  return files;
}

TEST(KeychainSessionChildTest, Calls) {
  const QString mode = qEnvironmentVariable(kChildFlag);
  if (mode.isEmpty()) GTEST_SKIP() << "runs in a child on a private session bus";
  QtKeychainSecretStore store;
  KeychainService service(store);
  Calls calls(service);
  const auto item = KeychainService::genericPasswordQuery(QStringLiteral("com.brinmoor.olvu.tests"),
                                                          QStringLiteral("item"));

  if (mode == QStringLiteral("none")) {
    const Read read = calls.read(item);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().kind, KeychainService::KeychainFailure::Kind::UnexpectedStatus);
    EXPECT_NE(read.error().status, 0);
    const Save save = calls.save("secret", item);
    ASSERT_FALSE(save.has_value());
    EXPECT_EQ(save.error().kind, KeychainService::KeychainFailure::Kind::UnexpectedStatus);
    service.waitForIdle();
    EXPECT_EQ(filesUnder(qEnvironmentVariable("HOME")), QStringList());
    return;
  }

  // A keyring daemon of our own, its login keyring created and unlocked with a password
  // given on its standard input.
  QProcess daemon;
  daemon.start(QStringLiteral("gnome-keyring-daemon"),
               {QStringLiteral("--unlock"), QStringLiteral("--components=secrets"),
                QStringLiteral("--foreground")});
  ASSERT_TRUE(daemon.waitForStarted());
  daemon.write("test-keyring-password");
  daemon.closeWriteChannel();
  const QString keyring = qEnvironmentVariable("XDG_DATA_HOME") + "/keyrings/login.keyring";
  ASSERT_TRUE(
      test::waitUntil([&] { return QFileInfo::exists(keyring); }, std::chrono::seconds(20)));

  // The keyring file is written before the daemon owns its name on the bus: on a loaded
  // machine the first calls can come too early, so wait for an answer.
  Read missing = calls.read(item);
  test::waitUntil(
      [&] {
        if (missing.has_value()) return true;
        missing = calls.read(item);
        return missing.has_value();
      },
      std::chrono::seconds(20), std::chrono::milliseconds(200));
  ASSERT_TRUE(missing.has_value()) << missing.error().localizedDescription().toStdString();
  EXPECT_EQ(*missing, std::nullopt);
  ASSERT_TRUE(calls.save("first", item).has_value());
  EXPECT_EQ(calls.read(item).value_or(std::nullopt), QByteArray("first"));
  ASSERT_TRUE(calls.save("second", item).has_value());
  EXPECT_EQ(calls.read(item).value_or(std::nullopt), QByteArray("second"));
  service.deleteItem(item);
  EXPECT_EQ(calls.read(item).value_or(QByteArray("still there")), std::nullopt);

  daemon.terminate();
  daemon.waitForFinished(5000);
}

} // namespace
} // namespace olvu
