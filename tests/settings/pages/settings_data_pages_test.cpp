// The authorization, privacy, about and desktop-pet pages over fakes: when the permission
// statuses are read again, what the about page's texts and mail read, and what the pet's
// controls hand to its setters.
#include "foundation/app_localization.h"
#include "foundation/manual_clock.h"
#include "foundation/preferences.h"
#include "settings/pages/settings_about_texts.h"
#include "settings/pages/settings_about_view.h"
#include "settings/pages/settings_authorization_view.h"
#include "settings/pages/settings_desktop_pet_view.h"
#include "settings/pages/settings_page_kit.h"
#include "settings/pages/settings_privacy_view.h"
#include "settings/pages/settings_switch.h"
#include "settings/shell/settings_dropdown.h"
#include "settings/shell/settings_linear_layout.h"
#include "settings/shell/settings_slider.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;

// The page tests call this first, so the Chinese texts they compare with do not depend on the
// language that was stored before.
void useChinese() {
  AppLocalization::saveInterfaceLanguagePreference(AppInterfaceLanguage::Chinese,
                                                   Preferences::standard());
}

// Stands in for the desktop session behind the authorization page. Tests change the plain fields
// between reads, and the page sees a new value only when it calls the matching function again; the
// Published members announce their changes themselves. The functions made by env() capture this
// object, so it must stay in place and outlive the page.
struct FakeSession {
  ManualClock clock;
  bool postKeys = false;
  // Counts the calls of canPostKeys, which shows whether a status read took place even when the
  // page no longer exists to be asked.
  int postKeyReads = 0;
  bool screen = false;
  bool listen = false;
  int petRearms = 0;
  // Keeps the argument of each rearm in order, so back() is what the latest status read passed on.
  QList<bool> petListening;
  int selectedTextRefreshes = 0;
  QList<std::optional<QRect>> requests;
  Published<bool> wholeDisk{false};
  Published<QList<SettingsSearchFolder>> folders{{}};
  QString nextFolder;
  QStringList added;

  SettingsAuthorizationEnvironment env() {
    SettingsAuthorizationEnvironment e;
    e.clock = &clock;
    e.canPostKeys = [this] {
      ++postKeyReads;
      return postKeys;
    };
    e.canCaptureScreen = [this] { return screen; };
    e.canListenToKeys = [this] { return listen; };
    e.requestPasteAutomationPermission = [this](std::optional<QRect> f) { requests << f; };
    e.rearmPetTypingMonitors = [this](bool allowed) {
      ++petRearms;
      petListening << allowed;
    };
    e.refreshSelectedTextMonitoring = [this] { ++selectedTextRefreshes; };
    e.searchesWholeDisk = {
        [this] { return wholeDisk(); }, [this](const bool& v) { wholeDisk.set(v); }, {&wholeDisk}};
    // Full-disk access is granted throughout, and wholeDisk starts as false, so in the folder test
    // only the folder list changes the badge.
    e.canAccessFullDisk = [] { return true; };
    e.folders = [this] { return folders(); };
    e.foldersChanged = {&folders};
    // An empty nextFolder plays a chooser closed without a choice, which the page receives as
    // nullopt rather than as an empty path.
    e.chooseFolder = [this]() -> std::optional<QString> {
      if (nextFolder.isEmpty()) return std::nullopt;
      return nextFolder;
    };
    // Returns an empty string on success and the text to show on refusal. A path that is not a
    // directory is refused before anything is recorded, so added and folders change together or
    // not at all.
    e.addFolder = [this](const QString& path) -> QString {
      if (!QFileInfo(path).isDir()) return QStringLiteral("这个目录已不存在，未添加。");
      added << path;
      // The list is copied, extended and set as a whole, because it is the call of set() that
      // tells the page through foldersChanged.
      auto list = folders();
      list.append({QUuid::createUuid(), path, false});
      folders.set(list);
      return {};
    };
    return e;
  }
};

// One return to the application gives one read at once and three scheduled ones. The manual clock
// makes the delays exact without waiting.
TEST(SettingsAuthorizationView, StatusesAreReadAtOnceAndAgainAfterTheReturnToOlvu) {
  useChinese();
  FakeSession session;
  SettingsAuthorizationView page(session.env());
  // Later counts are relative to this value, so the test does not depend on how many reads
  // building the page took.
  const int start = page.permissionRefreshToken();
  // Changed only after the page was built, so the true found in petListening at the end must come
  // from a later read.
  session.postKeys = true;
  session.listen = true;
  page.applicationBecameActive();
  EXPECT_EQ(page.permissionRefreshToken(), start + 1);
  EXPECT_EQ(page.refreshSchedule().pendingCount(), 3);
  // The three later reads come at 0.3, 1 and 2 s.
  const std::pair<std::chrono::milliseconds, int> steps[] = {
      {299ms, 1}, {1ms, 2}, {700ms, 3}, {1000ms, 4}, {5000ms, 4}};
  // The steps add up to 299, 300, 1000, 2000 and 7000 ms after the return. At 299 ms only the
  // immediate read has counted, one millisecond later the second has, and the last step shows that
  // no further read follows the fourth.
  for (const auto& [by, reads] : steps) {
    session.clock.advance(by);
    EXPECT_EQ(page.permissionRefreshToken(), start + reads);
  }
  EXPECT_EQ(page.refreshSchedule().pendingCount(), 0);
  // The latest rearm got the current answer of canListenToKeys, not the one from when the page was
  // created.
  EXPECT_EQ(session.petListening.back(), true);
  // Each total includes the calls made during construction; equal totals mean that a status read
  // renews both kinds of monitoring.
  EXPECT_EQ(session.selectedTextRefreshes, session.petRearms);
  // Two returns in a row both run their three reads.
  page.applicationBecameActive();
  page.applicationBecameActive();
  EXPECT_EQ(page.refreshSchedule().pendingCount(), 6);
}

// The later reads belong to the page: closed before they are due, none runs.
TEST(SettingsAuthorizationView, PendingReadsGoWithThePage) {
  useChinese();
  FakeSession session;
  auto page = std::make_unique<SettingsAuthorizationView>(session.env());
  page->applicationBecameActive();
  ASSERT_EQ(page->refreshSchedule().pendingCount(), 3);
  // Taken after the immediate read, so any increase from here on could only come from one of the
  // three scheduled reads.
  const int reads = session.postKeyReads;
  page.reset();
  // Five seconds is well past the last delay of 2 s. The clock belongs to the session and goes on
  // after the page is gone, so a read left in the schedule would run here and raise the count.
  session.clock.advance(5s);
  EXPECT_EQ(session.postKeyReads, reads);
}

TEST(SettingsAuthorizationView, RowsFollowTheSessionAndTheRefreshButtonOffersARestart) {
  useChinese();
  FakeSession session;
  session.screen = true;
  // Declared before the page so that it is destroyed after it. The page becomes its child below,
  // and a parent that went first would delete a page living on the stack.
  QWidget window;
  SettingsAuthorizationView page(session.env());
  EXPECT_TRUE(page.screenRecordingPermissionGranted()) << "the answer at creation";
  auto* row = page.findChild<QWidget*>(QStringLiteral("permission-accessibility"));
  ASSERT_TRUE(row);
  auto* button = row->findChild<QPushButton*>(QStringLiteral("permission-action"));
  EXPECT_EQ(button->text(), QStringLiteral("申请权限"));
  // While the permission is missing, the click both sends the request and plans the three later
  // reads, since the answer may come only after the user has dealt with the request.
  button->click();
  EXPECT_EQ(session.requests.size(), 1) << "a missing permission is requested";
  EXPECT_EQ(page.refreshSchedule().pendingCount(), 3);
  // The field is a plain bool that announces nothing, so the page has to be told to read again
  // before the same button changes from requesting to opening the system settings.
  session.postKeys = true;
  page.refreshSystemPermissionStatuses();
  EXPECT_EQ(button->text(), AppLocalization::currentString(QStringLiteral("打开系统设置")));
  EXPECT_EQ(row->findChild<SettingsGrantBadge*>()->text(),
            AppLocalization::currentString(QStringLiteral("已授权")));

  page.setParent(&window);
  page.pressRefreshButton();
  EXPECT_TRUE(page.showsRefreshRestartNotice());
}

TEST(SettingsAuthorizationView, FoldersAreCountedAddedAndAVanishedOneIsRefused) {
  useChinese();
  FakeSession session;
  QTemporaryDir dir;
  SettingsAuthorizationView page(session.env());
  auto* count = page.findChild<QLabel*>(QStringLiteral("search-folder-count"));
  auto* badge = page.findChild<SettingsGrantBadge*>(QStringLiteral("file-search-badge"));
  EXPECT_EQ(count->text(), QStringLiteral("0 个"));
  EXPECT_FALSE(badge->isGranted()) << "no folder, no search";
  session.nextFolder = dir.path();
  // Runs the whole path: the chooser gives the folder, the session's addFolder accepts it and
  // publishes the longer list, and the count and badge follow from that.
  page.addFolder();
  EXPECT_EQ(count->text(), QStringLiteral("1 个"));
  EXPECT_TRUE(badge->isGranted());
  // filePath() only builds the name and creates nothing, so the isDir() check in the fake refuses
  // this path and its text has to appear in the note.
  session.nextFolder = dir.filePath(QStringLiteral("gone"));
  page.addFolder();
  auto* note = page.findChild<SettingsLinearInlineMessage*>(QStringLiteral("search-folder-note"));
  EXPECT_EQ(note->text(), QStringLiteral("这个目录已不存在，未添加。"));
  EXPECT_EQ(session.added.size(), 1);
  // A folder that vanished later stays listed as unavailable.
  session.folders.set({{QUuid::createUuid(), QStringLiteral("/mnt/usb"), true}});
  EXPECT_TRUE(page.findChild<QLabel*>(QStringLiteral("search-folder-unavailable")));
}

TEST(SettingsAboutTexts, VersionPackageNameAndMail) {
  using namespace SettingsAboutTexts;
  // A missing or empty version falls back to 1.0, and a missing or blank build drops the
  // parentheses. No version with build 41 therefore reads "1.0 (41)", while 2.3 with a build of
  // one space reads just "2.3".
  struct Version {
    std::optional<QString> version;
    std::optional<QString> build;
    QString shown;
  } versions[] = {
      {QStringLiteral("2.3"), QStringLiteral("41"), QStringLiteral("2.3 (41)")},
      {QStringLiteral("2.3"), QStringLiteral(" "), QStringLiteral("2.3")},
      {QStringLiteral("2.3"), std::nullopt, QStringLiteral("2.3")},
      {std::nullopt, QStringLiteral("41"), QStringLiteral("1.0 (41)")},
      {QStringLiteral(""), std::nullopt, QStringLiteral("1.0")},
  };
  for (const Version& v : versions)
    EXPECT_EQ(versionDisplayText(v.version, v.build), v.shown);

  // Date and time are zero-padded and written without separators: 4 March 2026, 21:05:09 becomes
  // 20260304-210509. Names of this form sort by time.
  EXPECT_EQ(defaultDiagnosticsPackageName(QDateTime(QDate(2026, 3, 4), QTime(21, 5, 9))),
            QStringLiteral("olvu-diagnostics-20260304-210509.zip"));

  // Spaces and a semicolon would split or end a command in a shell. The path must come out as one
  // unchanged list element with no added quotes, because the arguments are handed over as a list
  // and not as a command line.
  const QString hostile = QStringLiteral("/tmp/a b;rm -rf ~/x.zip");
  EXPECT_EQ(
      diagnosticsMailArguments(QStringLiteral("Olvu 诊断资料"), QStringLiteral("正文"), hostile,
                               kSupportAddress),
      (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"),
                   QStringLiteral("Olvu 诊断资料"), QStringLiteral("--body"),
                   QStringLiteral("正文"), QStringLiteral("--attach"), hostile, kSupportAddress}));
}

// A file goes only if it is both older than a day and named like a diagnostics package. The three
// files are 25, 1 and 48 hours old; the oldest one stays because of its name.
TEST(SettingsAboutTexts, MailPackagesOlderThanADayAreRemoved) {
  QTemporaryDir dir;
  const QDateTime now = QDateTime::currentDateTime();
  // ASSERT_TRUE can only be used in a function that returns void, so this lambda must not return a
  // value.
  const auto make = [&dir](const QString& name, const QDateTime& modified) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("zip");
    // The write has to reach the file before its time is set. Otherwise closing the file would
    // write the buffered bytes and move the modification time to the present.
    file.flush();
    file.setFileTime(modified, QFileDevice::FileModificationTime);
  };
  make(QStringLiteral("olvu-diagnostics-old.zip"), now.addSecs(-25 * 3600));
  make(QStringLiteral("olvu-diagnostics-new.zip"), now.addSecs(-3600));
  make(QStringLiteral("notes.zip"), now.addSecs(-48 * 3600));
  EXPECT_EQ(SettingsAboutTexts::removeStaleMailPackages(dir.path(), now), 1);
  // entryList() sorts by name unless told otherwise, so the expected order does not depend on the
  // order in which the files were made.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
            (QStringList{QStringLiteral("notes.zip"), QStringLiteral("olvu-diagnostics-new.zip")}));
}

// Follows a mail from the click to its result. The export runs first in all three cases, even with
// no mail program, and each failure ends with its reason in the status text and one beep.
TEST(SettingsAboutView, MailWithoutAComposerFailsWithItsTextAndABeep) {
  useChinese();
  struct Case {
    const char* name;
    // An empty string is how findProgram reports that no mail program was found.
    QString program;
    bool starts;
    bool exportFails;
    QString status;
    int beeps;
  } cases[] = {
      {"sent", QStringLiteral("/usr/bin/xdg-email"), true, false,
       QStringLiteral("诊断邮件已打开，请补充问题描述后发送。"), 0},
      {"no composer", QString(), true, false,
       QStringLiteral("无法打开系统邮件客户端：没有找到邮件程序（xdg-email）。"), 1},
      {"export failed", QStringLiteral("/usr/bin/xdg-email"), true, true,
       QStringLiteral("无法打开系统邮件客户端：磁盘已满"), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int beeps = 0;
    QStringList started;
    // Holds the export's completion callback, so the test decides when the export ends and can
    // look at the page while it is still running.
    std::function<void(std::expected<QString, QString>)> pending;
    SettingsAboutEnvironment env;
    env.exportDiagnostics = [&pending](const QString&, QObject*,
                                       std::function<void(std::expected<QString, QString>)> done) {
      pending = std::move(done);
    };
    env.mailPackageFolder = [] { return QStringLiteral("/cache/diagnostics"); };
    env.findProgram = [&c](const QString&) { return c.program; };
    env.startProgram = [&started, &c](const QString& program, const QStringList& arguments) {
      started << program << arguments;
      return c.starts;
    };
    env.beep = [&beeps] { ++beeps; };
    // A fixed time, the same as the one in the package path that the test hands to the callback
    // below.
    env.now = [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); };
    SettingsAboutView page(env);
    page.sendDiagnosticsToDeveloper();
    EXPECT_TRUE(page.isExportingDiagnostics());
    EXPECT_EQ(page.diagnosticExportStatusText(), QStringLiteral("正在准备诊断邮件…"));
    page.exportDiagnostics(); // held while one runs
    // Calling an empty std::function throws, so the test stops here if the page did not start an
    // export.
    ASSERT_TRUE(pending);
    if (c.exportFails)
      pending(std::unexpected(QStringLiteral("磁盘已满")));
    else
      pending(QStringLiteral("/cache/diagnostics/olvu-diagnostics-20260102-030405.zip"));
    EXPECT_FALSE(page.isExportingDiagnostics());
    EXPECT_EQ(page.diagnosticExportStatusText(), c.status);
    EXPECT_EQ(beeps, c.beeps);
    // Only the case with a program and a finished export gets as far as starting something.
    // started is one flat list of the program and its arguments, so the package path must appear
    // there as an entry of its own.
    if (!c.program.isEmpty() && !c.exportFails) {
      EXPECT_TRUE(started.contains(
          QStringLiteral("/cache/diagnostics/olvu-diagnostics-20260102-030405.zip")));
    }
  }
}

TEST(SettingsDesktopPetView, ControlsHandWholeValuesToTheSettersAndDimWhileOff) {
  useChinese();
  // Logs only writes that pass through the page's setters. A direct set() on a Published value
  // below plays a change from elsewhere and leaves no entry.
  QStringList writes;
  Published<bool> enabled{false};
  Published<qint64> opacity{90};
  Published<double> scale{4.0};
  Published<QString> eyes{QStringLiteral("regular")};
  SettingsDesktopPetEnvironment env;
  // Each binding is a getter, a setter and the signals that announce a change. The setter
  // publishes the new value, so the page learns of its own write the same way as of any other.
  env.enabled = {[&] { return enabled(); },
                 [&](const bool& v) {
                   writes << QStringLiteral("enabled");
                   enabled.set(v);
                 },
                 {&enabled}};
  env.opacity = {[&] { return opacity(); },
                 [&](const qint64& v) {
                   writes << QStringLiteral("opacity=%1").arg(v);
                   opacity.set(v);
                 },
                 {&opacity}};
  env.scale = {[&] { return scale(); },
               [&](const double& v) {
                 writes << QStringLiteral("scale=%1").arg(v);
                 scale.set(v);
               },
               {&scale}};
  env.eyeExpression = {[&] { return eyes(); },
                       [&](const QString& v) {
                         writes << QStringLiteral("eyes=") + v;
                         eyes.set(v);
                       },
                       {&eyes}};
  SettingsDesktopPetView page(env);
  auto* slider = page.findChild<SettingsSlider*>(QStringLiteral("pet-opacity-slider"));
  auto* scaleLabel = page.findChild<QLabel*>(QStringLiteral("pet-scale-value"));
  EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("pet-opacity-value"))->text(),
            QStringLiteral("90%"));
  EXPECT_EQ(scaleLabel->text(), QStringLiteral("4 x"));
  EXPECT_FALSE(slider->isEnabled()) << "dimmed while the pet is off";
  // The colour control stays usable while the pet is off, unlike the opacity slider.
  EXPECT_TRUE(page.findChild<QWidget*>(QStringLiteral("pet-colour"))->isEnabled());

  enabled.set(true);
  EXPECT_TRUE(slider->isEnabled()) << "switching the pet on enables at once";
  // The slider works in fractions but the setting is a whole percentage; a half goes up, so 42.5
  // gives 43 and 42.4 gives 42.
  EXPECT_EQ(desktopPetOpacityFromSlider(42.5), 43);
  EXPECT_EQ(desktopPetOpacityFromSlider(42.4), 42);
  auto* eyeDropdown = page.findChild<SettingsDropdown*>(QStringLiteral("pet-eyes"));
  EXPECT_EQ(eyeDropdown->resolvedSelectedTitle(), QStringLiteral("天真眼睛"));
  // The second entry writes the stored value "cool", not the title shown in the list.
  eyeDropdown->select(1);
  EXPECT_EQ(writes.last(), QStringLiteral("eyes=cool"));
  // Changed behind the page's back, so the label can only follow through the signal. The whole
  // number is shown without decimals.
  scale.set(6.0);
  EXPECT_EQ(scaleLabel->text(), QStringLiteral("6 x"));
}

TEST(SettingsPrivacyView, TheListIsNewestFirstAndScrollsPastItsCap) {
  useChinese();
  // The cap is not a fixed share of the given height: 360 is 72 percent of 500, and 742 is 74.2
  // percent of 1000.
  EXPECT_EQ(SettingsPrivacyView::listMaximumHeight(500), 360);
  EXPECT_EQ(SettingsPrivacyView::listMaximumHeight(1000), 742);

  QList<BlacklistApp> apps;
  // Only a signal source: its number means nothing to the page, which asks for the blacklist again
  // when it changes.
  Published<int> tick{0};
  QStringList removed;
  SettingsPrivacyEnvironment env;
  env.blacklist = [&apps] { return apps; };
  // The page's context object is the receiver, so Qt drops the connection when that object is
  // destroyed and the handler cannot run after it.
  env.observeBlacklist = [&tick](QObject* context, std::function<void()> handler) {
    QObject::connect(&tick, &PublishedSignal::changed, context, handler);
  };
  env.removeApplication = [&removed](const QString& id) { removed << id; };
  SettingsPrivacyView page(env);
  EXPECT_FALSE(page.listArea()) << "an empty list shows only the button";
  const QDateTime now = QDateTime::currentDateTimeUtc();
  // Replacing the list announces nothing by itself; the page goes on showing the empty state until
  // tick changes below.
  apps = {{QStringLiteral("org.new"), QStringLiteral("New"), now},
          {QStringLiteral("org.old"), QStringLiteral("Old"), now.addDays(-1)}};
  tick.set(1);
  ASSERT_TRUE(page.listArea());
  const auto rows = page.findChildren<QWidget*>(QStringLiteral("blacklist-row"));
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0]->property("bundleId").toString(), QStringLiteral("org.new"));
  // The fake only logs the identifier and leaves apps as it is, so this checks which row the click
  // belonged to, not that the row disappears.
  rows[1]->findChild<QPushButton*>(QStringLiteral("blacklist-remove"))->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(removed, QStringList{QStringLiteral("org.old")}) << "no confirmation";
}

} // namespace
} // namespace olvu
