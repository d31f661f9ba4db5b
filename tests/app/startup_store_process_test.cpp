// The start-up store opening run in a process of its own with the real message box, against
// stores that are locked by another process, in a folder that cannot be written, damaged, or
// not upgradable. Each case must show its own alert and lose nothing.
#include "app/startup_store_opening.h"

#include "foundation/clock.h"
#include "foundation/persistence/model_context.h"
#include "foundation/preferences.h"
#include "model/clipboard_item.h"
#include "platform/fake/fake_cloud_mirror.h"
#include "store/store_environment.h"
#include "store/store_locations.h"
#include "support/temp_dir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace olvu::test {
namespace {

namespace L = StoreLocations;
using StartupStoreAlert::Choice;

// The environment is handed plain pointers, so the caller must keep both preferences and the
// mirror alive while it is in use.
StoreEnvironment environmentAt(const QString& root, Preferences& standard, Preferences& sync,
                               CloudMirror& mirror) {
  StoreEnvironment environment;
  environment.applicationSupport = root;
  environment.bundleIdentifier = QStringLiteral("com.brinmoor.olvu");
  environment.standardDefaults = &standard;
  environment.syncDefaults = &sync;
  environment.mirror = &mirror;
  environment.clock = &Clock::system();
  return environment;
}

// The child: runs the opening under the real message box and answers each alert as
// OLVU_STARTUP_ANSWER says for the first one ("enter", "escape" or "fresh"), Escape after.
TEST(StartupStoreChildProcess, DISABLED_Run) {
  // runChild sets this variable. Without it there is no folder to work on, so a run of all
  // disabled tests skips this one.
  const QString root = qEnvironmentVariable("OLVU_STARTUP_ROOT");
  if (root.isEmpty()) GTEST_SKIP();
  const QString answer = qEnvironmentVariable("OLVU_STARTUP_ANSWER");
  auto standard = Preferences::makePrivate();
  auto sync = Preferences::makePrivate();
  FakeCloudMirror mirror;
  const StoreEnvironment environment = environmentAt(root, *standard, *sync, mirror);
  int alerts = 0;
  // open() does not return while a message box waits for its answer, so the answer has to come
  // from a timer that fires in the box's own event loop.
  QTimer answering;
  QObject::connect(&answering, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Ticks that come before a box is on the screen, or between two boxes, have nothing to answer.
    if (!box || !box->isVisible()) return;
    // The number of the Choice stored on the default button, or -1 if the box has none.
    const int chosenByDefault =
        box->defaultButton() ? box->defaultButton()->property(kStartupStoreChoiceProperty).toInt()
                             : -1;
    // runChild picks this line out by its first word, and alertText builds the same "choice|text"
    // beginning.
    std::printf("ALERT %d|%s|%s\n", chosenByDefault, qPrintable(box->text()),
                qPrintable(box->informativeText()));
    // Output to a pipe is buffered, so it is pushed out now in case the process ends early.
    std::fflush(stdout);
    // The increment runs on every alert, whatever the answer, so the next branch sees the first
    // alert as 1. Later alerts fall through to Escape, which keeps an alert that returns from
    // being answered the same way again and again.
    if (alerts++ == 0 && answer == QLatin1String("enter")) {
      QTest::keyClick(box, Qt::Key_Return);
    } else if (alerts == 1 && answer == QLatin1String("fresh")) {
      // The button is found by its Choice number, so its wording does not matter.
      for (QAbstractButton* button : box->buttons()) {
        if (button->property(kStartupStoreChoiceProperty).toInt() ==
            static_cast<int>(Choice::MoveAsideAndStartFresh))
          button->click();
      }
    } else {
      QTest::keyClick(box, Qt::Key_Escape);
    }
  });
  answering.start(50);
  const auto opened = StartupStoreOpening::withMessageBox().open(environment);
  std::printf("OUTCOME %s\n", opened ? "opened" : "quit");
  std::fflush(stdout);
}

// The parent's side: a test prepares stores in a temporary folder, spoils them in one way, lets
// runChild open them in a second process, and compares the reported alerts and the files before
// and after. The environment here points at the same folder the child is given, so the paths from
// stores(), local() and settings() are the ones the child uses.
class StartupStoreProcessTest : public ::testing::Test {
protected:
  StartupStoreProcessTest() : environment(environmentAt(dir.path(), *standard, *sync, mirror)) {}

  QString stores() const { return L::storesFolder(environment); }
  QString local() const { return L::dataStore(environment, SyncDataStoreMode::Local); }
  QString settings() const { return L::settingsStore(environment); }

  // Healthy stores holding three items.
  void writeHistory() {
    auto opened = StoreBootstrap::openAtLaunch(environment);
    ASSERT_TRUE(opened) << opened.error().description.toStdString();
    auto context = opened->container->makeContext().value();
    for (int i = 0; i < 3; ++i) {
      ClipboardItemValues v;
      v.id = QUuid::createUuid();
      v.content = QByteArray("copy ") + QByteArray::number(i);
      v.timestamp = QDateTime::currentDateTimeUtc();
      context->insert(ClipboardItem(v));
    }
    ASSERT_TRUE(context->save());
  }

  // The items of the local store, read directly by the sqlite3 shell.
  QString itemCount(const QString& store) {
    // The result stays text: if the shell fails, its output is empty and matches no expected
    // count.
    QProcess shell;
    shell.start("sqlite3", {store, "SELECT count(*) FROM ZCLIPBOARDITEM;"});
    shell.waitForFinished(20000);
    return QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
  }

  // Every file below the base folder (relative path) with its SHA-256.
  QMap<QString, QByteArray> files() const {
    // Comparing two of these maps shows changed content as well as files that were added or
    // removed. Hidden files are included; a file that cannot be opened is left out.
    QMap<QString, QByteArray> found;
    QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile file(it.next());
      if (file.open(QIODevice::ReadOnly)) {
        found.insert(QDir(dir.path()).relativeFilePath(file.fileName()),
                     QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
      }
    }
    return found;
  }

  struct Run {
    QStringList alerts; // "default choice|text|informative text"
    QString outcome;
  };

  // Starts this same test program again, limited to the disabled child test, so the opening meets
  // the files as a separate process would.
  Run runChild(const QString& answer) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("OLVU_STARTUP_ROOT", dir.path());
    env.insert("OLVU_STARTUP_ANSWER", answer);
    // The tests compare English alert texts, so these three override whatever language the parent
    // runs in.
    env.insert("LANGUAGE", "en");
    env.insert("LANG", "en_US.UTF-8");
    env.insert("LC_ALL", "en_US.UTF-8");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests",
                 "--gtest_filter=StartupStoreChildProcess.DISABLED_Run"});
    EXPECT_TRUE(child.waitForFinished(120000));
    Run run;
    // The test framework writes to the same output, so only lines with the two known prefixes are
    // taken, and mid() cuts the prefix off. A text is kept only up to its first line break.
    for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split('\n')) {
      if (line.startsWith("ALERT ")) run.alerts << line.mid(6);
      if (line.startsWith("OUTCOME ")) run.outcome = line.mid(8);
    }
    return run;
  }

  // Gives the beginning of an alert entry, meant for startsWith, since the informative text
  // follows it.
  static QString alertText(Choice defaultChoice, const char* text) {
    return QString::number(static_cast<int>(defaultChoice)) + '|' + QString::fromUtf8(text);
  }

  TempDir dir;
  std::unique_ptr<Preferences> standard = Preferences::makePrivate();
  std::unique_ptr<Preferences> sync = Preferences::makePrivate();
  FakeCloudMirror mirror;
  // Declared last because the constructor fills it with the folder's path and pointers to the
  // members above, which must exist by then.
  StoreEnvironment environment;
};

TEST_F(StartupStoreProcessTest, StoresLockedByAnotherProcess) {
  writeHistory();
  QProcess holder;
  holder.start("sqlite3", {local()});
  ASSERT_TRUE(holder.waitForStarted());
  // The transaction is never ended, so the shell holds its lock for as long as its input stays
  // open.
  holder.write("PRAGMA locking_mode=EXCLUSIVE;\nBEGIN EXCLUSIVE;\nSELECT 'held';\n");
  ASSERT_TRUE(holder.waitForReadyRead(10000));

  // The silent retries for a busy store show no box, so the child reports a single alert, and
  // Escape quits.
  const Run run = runChild("escape");
  // The end of its input makes the shell exit and give up the lock, which itemCount needs before
  // it can read the store.
  holder.closeWriteChannel();
  holder.waitForFinished(10000);
  ASSERT_EQ(run.alerts.size(), 1);
  EXPECT_TRUE(run.alerts[0].startsWith(
      alertText(Choice::TryAgain, "Olvu's history is in use by another program")))
      << run.alerts[0].toStdString();
  EXPECT_TRUE(run.alerts[0].contains(stores()));
  EXPECT_EQ(run.outcome, "quit");
  EXPECT_EQ(itemCount(local()), "3");
}

TEST_F(StartupStoreProcessTest, FolderThatCannotBeWritten) {
  writeHistory();
  // Decides how the folder is protected below.
  const bool root = ::geteuid() == 0;
  // The owner's write bit does not hold root back; the immutable attribute does.
  const auto protect = [&](bool on) {
    if (!root)
      return QFile::setPermissions(stores(),
                                   on ? QFile::ReadOwner | QFile::ExeOwner
                                      : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // chattr fails where the file system has no such attribute, and the test is then skipped.
    return QProcess::execute("chattr", {on ? "+i" : "-i", stores()}) == 0;
  };
  if (!protect(true)) GTEST_SKIP() << "the stores folder cannot be made read-only here";
  const auto before = files();
  const Run run = runChild("enter");
  const auto after = files();
  // Lifted before the first ASSERT, which could otherwise leave the test with a folder nobody can
  // empty. The second snapshot is taken before this, so it shows what the child alone did.
  protect(false);
  ASSERT_EQ(run.alerts.size(), 1);
  EXPECT_TRUE(
      run.alerts[0].startsWith(alertText(Choice::Quit, "Olvu cannot write to its history folder")))
      << run.alerts[0].toStdString();
  EXPECT_TRUE(run.alerts[0].contains(stores()));
  EXPECT_EQ(run.outcome, "quit");
  EXPECT_EQ(after, before);
  EXPECT_EQ(itemCount(local()), "3");
}

TEST_F(StartupStoreProcessTest, DamagedStoreIsKeptOrMovedAsideAlone) {
  // Damaging one store moves only that one aside: the settings stay beside a damaged
  // history, the history beside damaged settings.
  for (const bool damageHistory : {true, false}) {
    SCOPED_TRACE(damageHistory ? "damaged history" : "damaged settings");
    writeHistory();
    // A mark in the settings, so that the old store can later be told from a fresh one.
    ASSERT_EQ(QProcess::execute("sqlite3", {settings(), "UPDATE ZAPPSETTINGS SET "
                                                        "ZPASTESHORTCUT = 'kept';"}),
              0);
    const QString damaged = damageHistory ? local() : settings();
    const QString healthy = damageHistory ? settings() : local();
    // SQLite could read good pages back from a leftover write-ahead log and hide the damage. The
    // condition holds if the log was removed or was never there.
    ASSERT_TRUE(QFile::remove(damaged + "-wal") || !QFile::exists(damaged + "-wal"));
    QFile garbage(damaged);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // One repeated byte leaves no SQLite header, so the file is no longer a database.
    garbage.write(QByteArray(8192, '\x5a'));
    garbage.close();
    const auto before = files();

    // Enter quits and changes nothing.
    Run run = runChild("enter");
    ASSERT_EQ(run.alerts.size(), 1);
    EXPECT_TRUE(run.alerts[0].startsWith(alertText(Choice::Quit, "Olvu's history cannot be read")))
        << run.alerts[0].toStdString();
    EXPECT_EQ(run.outcome, "quit");
    EXPECT_EQ(files(), before);

    // Starting fresh moves the damaged store, byte for byte, into a dated folder beside.
    run = runChild("fresh");
    EXPECT_EQ(run.alerts.size(), 1);
    EXPECT_EQ(run.outcome, "opened");
    const QStringList aside =
        QDir(dir.path()).entryList({"OlvuStores-moved-aside-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(aside.size(), 1);
    const auto now = files();
    const QString movedDamaged = aside[0] + '/' + QFileInfo(damaged).fileName();
    // Both maps hold hashes, so equality means the same bytes. If the moved file were missing,
    // value() would give an empty array and the check would fail.
    EXPECT_EQ(now.value(movedDamaged), before.value(QDir(dir.path()).relativeFilePath(damaged)));
    EXPECT_FALSE(QFile::exists(dir.file(aside[0] + '/' + QFileInfo(healthy).fileName())));
    QProcess shell;
    shell.start("sqlite3", {settings(), "SELECT ZPASTESHORTCUT FROM ZAPPSETTINGS;"});
    shell.waitForFinished(20000);
    // The mark must survive when the history was damaged, and must be gone when the settings
    // themselves were replaced.
    EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()).trimmed() == "kept", damageHistory);
    // A damaged history starts again with 0 items; damaged settings leave all 3.
    EXPECT_EQ(itemCount(local()), damageHistory ? "0" : "3");

    // The second pass needs an empty start: a folder left from the first would make two in the
    // listing above.
    ASSERT_TRUE(QDir(dir.file(aside[0])).removeRecursively());
    ASSERT_TRUE(QDir(stores()).removeRecursively());
  }
}

TEST_F(StartupStoreProcessTest, StoreThatCannotBeUpgraded) {
  writeHistory();
  // A settings store of version 1 whose table lacks the row key the upgrade works on.
  ASSERT_TRUE(QFile::remove(settings()));
  // The old file is gone, so the shell creates a new database here.
  ASSERT_EQ(QProcess::execute("sqlite3", {settings(), "CREATE TABLE ZAPPSETTINGS (ZID VARCHAR); "
                                                      "PRAGMA user_version = 1;"}),
            0);
  const auto before = files();
  const Run run = runChild("enter");
  ASSERT_EQ(run.alerts.size(), 1);
  EXPECT_TRUE(
      run.alerts[0].startsWith(alertText(Choice::Quit, "Olvu's history could not be upgraded")))
      << run.alerts[0].toStdString();
  EXPECT_EQ(run.outcome, "quit");
  // Opening turned on its write-ahead log (a header byte); its content stays at version 1.
  auto after = files();
  after.remove(QDir(dir.path()).relativeFilePath(settings()));
  auto unchanged = before;
  unchanged.remove(QDir(dir.path()).relativeFilePath(settings()));
  // With the settings store taken out of both maps, every other file must be the same, and none
  // may be new or missing.
  EXPECT_EQ(after, unchanged);
  QProcess shell;
  shell.start("sqlite3", {settings(), "PRAGMA user_version; SELECT count(*) FROM ZAPPSETTINGS;"});
  shell.waitForFinished(20000);
  // simplified() joins the two output lines: version 1, and a table that still has 0 rows.
  EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()).simplified(), "1 0");
  EXPECT_EQ(itemCount(local()), "3");
}

} // namespace
} // namespace olvu::test
