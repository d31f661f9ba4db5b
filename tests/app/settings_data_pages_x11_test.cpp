// The data and sync, privacy and general pages over the real model, shown on the private
// display: what their controls do to the store, the blacklist and the autostart folder.
#include "app/settings_data_pages_installer.h"
#include "app/settings_root_installer.h"
#include "app/settings_window.h"
#include "features/applications/applications_feature.h"
#include "settings/shell/settings_root_view.h"

#include "app_model_fixture.h"
#include "backup/clipboard_backup_feature.h"
#include "backup/clipboard_backup_flows.h"
#include "foundation/app_localization.h"
#include "foundation/persistence/model_context.h"
#include "history/storage_summary.h"
#include "model/clipboard_item.h"
#include "platform/linux/pam_login_password_checker.h"
#include "platform/linux/xdg_autostart_login_item.h"
#include "search/desktop_file_chooser.h"
#include "settings/pages/settings_privacy_view.h"
#include "settings/pages/settings_storage_flows.h"
#include "settings/pages/settings_storage_view.h"
#include "settings/pages/settings_switch.h"
#include "settings/shell/settings_dropdown.h"
#include "settings/shell/settings_linear_layout.h"
#include "settings/shell/settings_page_registry.h"
#include "settings/shell/storage_limit_control.h"
#include "support/pam_wrapper_child.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace olvu {
namespace {

// A failed summary gives -1, so it cannot pass for an empty store when a test expects 0.
qint64 storedCount(AppModel& model) {
  auto summary = ClipboardStorageSummarySQLCalculator::summary(*model.modelContext());
  return summary ? summary->itemCount : -1;
}

// The page has two owners, the returned pointer and its parent window. Callers must declare the
// window before the page, so that the page is destroyed first and leaves the window's children;
// the other way round it would be deleted twice.
std::unique_ptr<QWidget> shownPage(AppModel& model, SettingsDestination destination,
                                   QWidget& window) {
  SettingsPageRegistry pages;
  registerSettingsDataPages(model, pages);
  auto page = pages.make(destination);
  page->setParent(&window);
  // The window has no layout, so the page is given the same size by hand.
  window.resize(1100, 780);
  page->resize(1100, 780);
  // Both are shown because isVisible(), which the tests read on inner controls, is true only when
  // the ancestors are visible too.
  window.show();
  page->show();
  return page;
}

// Answers at once with a fixed path, so a click on the add button needs no real dialog.
struct OneChooser final : DesktopFileChooser {
  explicit OneChooser(QString path) : path(std::move(path)) {}
  std::optional<QString> chooseDesktopFile(const QString&) override { return path; }
  QString path;
};

TEST(SettingsDataPagesX11, ABlacklistedApplicationIsNotRecordedUntilItIsRemoved) {
  test::AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  // Without its .desktop ending the file name is org.example.Vault, the same application id that
  // the captures below carry.
  const QString file = h.dir.file(QStringLiteral("org.example.Vault.desktop"));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("[Desktop Entry]\nType=Application\nName=Vault\nExec=vault\n");
  // Closing flushes the entry to disk before the page gets to read it.
  out.close();
  model.applications().setDesktopFileChooser(std::make_unique<OneChooser>(file));

  QWidget window;
  auto page = shownPage(model, SettingsDestination::Apps, window);
  page->findChild<QPushButton*>(QStringLiteral("blacklist-add"))->click();
  // The click only starts the work; the copy must wait for the row, or it could arrive before the
  // application is listed.
  ASSERT_TRUE(test::waitUntil([&] {
    h.settle();
    return !page->findChildren<QWidget*>(QStringLiteral("blacklist-row")).isEmpty();
  }));

  h.monitor.capture(
      1, test::textSnapshot(QStringLiteral("secret"), QStringLiteral("org.example.Vault")));
  h.settle();
  EXPECT_EQ(storedCount(model), 0) << "a copy in the blacklisted application is not stored";

  page->findChild<QPushButton*>(QStringLiteral("blacklist-remove"))->click();
  // The row has to be gone before the next copy, for the same reason as above.
  ASSERT_TRUE(test::waitUntil([&] {
    h.settle();
    return page->findChildren<QWidget*>(QStringLiteral("blacklist-row")).isEmpty();
  }));
  // The store was empty until here, so a count of 1 can come only from this copy.
  h.monitor.capture(
      2, test::textSnapshot(QStringLiteral("secret again"), QStringLiteral("org.example.Vault")));
  h.settle();
  EXPECT_EQ(storedCount(model), 1) << "removed, it records again";
}

TEST(SettingsDataPagesX11, LaunchAtLoginWritesAndRemovesTheAutostartEntry) {
  test::AppModelHarness h;
  const QString config = h.dir.file(QStringLiteral("config"));
  // The config folder lies in the harness's own directory, so the entry is written there and not
  // among the user's own autostart entries.
  XdgAutostartLoginItem autostart(config, QStringLiteral("/usr/bin/olvu"));
  // Set before build(), which creates the model that uses it.
  h.loginItemService = &autostart;
  AppModel& model = h.build();
  h.settle();
  QWidget window;
  window.resize(1100, 780);
  QWidget* section = makeSettingsStartupSection(model);
  // From here on the window owns the section and deletes it.
  section->setParent(&window);
  window.show();
  auto* toggle = section->findChild<SettingsSwitch*>(QStringLiteral("launch-at-login"));
  ASSERT_TRUE(toggle);
  const QString entry = autostart.autostartFolder() + QStringLiteral("/com.brinmoor.olvu.desktop");

  // The file is checked right after each click without settling, so the switch has to write and
  // remove it before click() returns.
  toggle->click();
  EXPECT_TRUE(QFile::exists(entry));
  EXPECT_TRUE(toggle->isOn());
  toggle->click();
  EXPECT_FALSE(QFile::exists(entry));
  EXPECT_FALSE(toggle->isOn());

  // A folder Olvu cannot write (a file in its place, which stops root too): the error shows
  // and the switch stays off.
  ASSERT_TRUE(QDir(autostart.autostartFolder()).removeRecursively());
  // The folder had to be removed first, since a file cannot take the name of an existing folder.
  h.dir.write(QStringLiteral("config/autostart"), "not a folder");
  toggle->click();
  h.settle();
  EXPECT_FALSE(QFile::exists(entry));
  EXPECT_FALSE(toggle->isOn());
  auto* error =
      section->findChild<SettingsLinearInlineMessage*>(QStringLiteral("launch-at-login-error"));
  EXPECT_TRUE(error->isVisible());
  EXPECT_FALSE(error->text().isEmpty());
}

// Items that the storage summary counts as `megabytesEach` MB each, oldest first: their
// content is a few bytes, its recorded byte count is what the estimate takes, so a history
// past 1 GB costs the test no more than a few rows.
void storeLargeItems(AppModel& model, int count, qint64 megabytesEach) {
  persistence::ModelContext& context = *model.modelContext();
  for (int i = 0; i < count; ++i) {
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.contentTypeRaw = QStringLiteral("image");
    item.plainText = QStringLiteral("large %1").arg(i);
    item.content = QByteArrayLiteral("\x89PNG");
    // For 400 MB each this records 419,430,400 bytes, whatever the real length of content.
    item.contentByteCount = megabytesEach * 1'048'576;
    // An hour ago plus i seconds: item 0 is the oldest and each later one is a second newer, which
    // fixes the order of deletion.
    item.timestamp = QDateTime::currentDateTimeUtc().addSecs(-3600 + i);
    context.insert(std::move(item));
  }
  // ASSERT_TRUE leaves the function with a plain return, so this helper has to return void.
  ASSERT_TRUE(context.save());
}

TEST(SettingsDataPagesX11, TheOverviewCountsAndALowerLimitAsksBeforeDeleting) {
  test::AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  // 1.6 GB stored, then a limit of 1 GB.
  storeLargeItems(model, 4, 400);
  QWidget window;
  auto page = shownPage(model, SettingsDestination::Storage, window);
  auto* count = page->findChild<QLabel*>(QStringLiteral("storage-item-count-value"));
  // The count may be filled in after the page is shown. The expected text goes through the same
  // localization call, so the check does not depend on the language.
  ASSERT_TRUE(test::waitUntil([&] {
    return count->text() == AppLocalization::currentFormattedString(QStringLiteral("%lld 条"), {4});
  })) << count->text().toStdString();
  EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("storage-usage-value"))->text(),
            settingsByteCountText(1600 * 1'048'576LL, QLocale()));
  // No iPad or iPhone hands copies to this desktop: that switch is shown off to the touch, and
  // off to the eye whatever the stored value (on by default).
  ASSERT_TRUE(model.recordOtherDeviceCopies());
  auto* otherDevices = page->findChild<QAbstractButton*>(QStringLiteral("other-device-copies"));
  ASSERT_NE(otherDevices, nullptr);
  EXPECT_FALSE(otherDevices->isEnabled());
  EXPECT_FALSE(otherDevices->isChecked());
  EXPECT_FALSE(otherDevices->toolTip().isEmpty());

  auto* limit = page->findChild<StorageLimitControl*>(QStringLiteral("storage-limit"));
  // Picks the entry by its stored value in MB, not by its label; if no entry has that value,
  // nothing is selected.
  const auto choose = [&](qint64 mb) {
    const auto& options = limit->dropdown()->options();
    for (int i = 0; i < options.size(); ++i)
      if (options[i].value.toLongLong() == mb) limit->dropdown()->select(i);
  };
  const auto shownCard = [&](const QString& buttonName) {
    // A closed card waits for the event loop to delete it: the shown card is the visible one.
    QPushButton* found = nullptr;
    // The result of the wait is dropped on purpose: on a timeout found is still null, and the
    // callers assert on that. The search starts at the window because the card need not be inside
    // the page.
    test::waitUntil([&] {
      for (QPushButton* b : window.findChildren<QPushButton*>(buttonName))
        if (b->isVisible()) found = b;
      return found != nullptr;
    });
    return found;
  };
  // Choosing the entry only brings up the question; the limit and the items change on
  // confirmation.
  choose(1024);
  QPushButton* cancel = shownCard(QStringLiteral("storage-limit-cancel"));
  ASSERT_NE(cancel, nullptr) << model.maxStorageMB() << " stored " << storedCount(model);
  // Filtered by visibility like the buttons, as a closed card's label may still exist.
  QLabel* message = nullptr;
  for (QLabel* label :
       window.findChildren<QLabel*>(QStringLiteral("settings-confirmation-message")))
    if (label->isVisible()) message = label;
  ASSERT_NE(message, nullptr);
  // Four items of 400 MB make 1600 MB. Three would still take 1200 MB, over the limit of 1024,
  // while two take 800 MB, so two have to go.
  EXPECT_EQ(message->text(),
            AppLocalization::currentFormattedString(QStringLiteral("将删除约 %lld 条内容"), {2}));
  cancel->click();
  h.settle();
  EXPECT_EQ(storedCount(model), 4) << "取消 deletes nothing";
  // Still -1 and not 1024: the choice alone stores no limit.
  EXPECT_EQ(model.maxStorageMB(), -1);

  // The same entry is chosen a second time and has to ask again after the cancelled attempt.
  choose(1024);
  QPushButton* confirm = shownCard(QStringLiteral("storage-limit-confirm"));
  ASSERT_NE(confirm, nullptr);
  confirm->click();
  h.settle();
  EXPECT_EQ(model.maxStorageMB(), 1024);
  EXPECT_EQ(storedCount(model), 2) << "the oldest go until the rest fits";
  // Sorted by time, so the kept items come back oldest first and can be compared as a list.
  auto kept = model.modelContext()->fetch(
      persistence::FetchDescriptor<ClipboardItem>().sortedBy(QStringLiteral("timestamp")));
  ASSERT_TRUE(kept);
  QStringList keptTexts;
  for (const auto& item : *kept)
    keptTexts << item->plainText;
  EXPECT_EQ(keptTexts, (QStringList{QStringLiteral("large 2"), QStringLiteral("large 3")}));
  auto summary = ClipboardStorageSummarySQLCalculator::summary(*model.modelContext());
  ASSERT_TRUE(summary);
  EXPECT_LE(summary->usageBytes, 1024 * 1'048'576) << "what stays fits the limit";

  // A custom limit of 0 GB is refused with its note.
  const auto& options = limit->dropdown()->options();
  // This value marks the entry for a typed limit, so it is matched as a marker and not as a size.
  for (int i = 0; i < options.size(); ++i)
    if (options[i].value.toLongLong() == StorageLimitControlState::kCustomEntryValue)
      limit->dropdown()->select(i);
  // Typed as a user types it (the control hears edits, not programmatic text).
  limit->field()->selectAll();
  // The selected text is replaced by the typed digit. Without selectAll() a field holding 1 could
  // turn into 10, which is a different limit.
  QTest::keyClicks(limit->field(), QStringLiteral("0"));
  limit->commit();
  // The refused 0 leaves the earlier limit in force.
  EXPECT_EQ(model.maxStorageMB(), 1024);
  EXPECT_TRUE(limit->messageLabel()->isVisible());
  EXPECT_FALSE(limit->messageLabel()->text().isEmpty());
}

// Returns preset paths instead of asking. A path left unset comes back as an empty string, not as
// a cancelled dialog, so each test sets the one its flow uses.
struct ExportDialog final : ClipboardBackupDialogs {
  QString exportPath;
  QString importPath;
  std::optional<QString> chooseExportDestination(const QString&, const QString&,
                                                 const QString&) override {
    return exportPath;
  }
  std::optional<QString> chooseImportArchive(const QString&, const QString&) override {
    return importPath;
  }
};

// Serves both as the login password set up for the child and as the one typed into the prompt, so
// the two must stay the same.
const char* kArchivePassword = "right-horse";

// The export asks for the login password through the app's own PAM check, under
// pam_wrapper in a child copy of this program (the child cases below).
TEST(SettingsDataPagesX11, AnExportedArchiveIsPrivateAndImportsIntoAFreshHome) {
  if (!test::PamWrapperChild::available()) GTEST_SKIP() << "needs libpam-wrapper";
  // The name comes from the checker itself, so the child is set up for the user that the app will
  // ask PAM about.
  const QString user = PamLoginPasswordChecker().userName();
  ASSERT_FALSE(user.isEmpty());
  // The filter matches the single test of the child suite, hence passed(1) below.
  const auto child = test::PamWrapperChild::run(QStringLiteral("SettingsDataPagesPamChildX11.*"),
                                                user, QString::fromLatin1(kArchivePassword));
  EXPECT_TRUE(child.passed(1)) << child.output.toStdString();
}

// Exports from one app model and imports into another, with only the archive passing between them.
// In an ordinary run it skips itself, as the login it needs is set up only in the child.
TEST(SettingsDataPagesPamChildX11, ExportWithTheLoginPasswordThenImportIntoAFreshHome) {
  if (!test::PamWrapperChild::isChild()) GTEST_SKIP() << "runs in the pam_wrapper child";
  // Declared outside the inner block, so the archive outlives the app that writes it.
  test::TempDir out;
  const QString archive = out.file(QStringLiteral("history.olvu"));
  PamLoginPasswordChecker pam;
  {
    // The block destroys this harness and its model before the second one is created.
    test::AppModelHarness h;
    h.passwordChecker = &pam;
    AppModel& model = h.build();
    h.settle();
    h.monitor.capture(1, test::textSnapshot(QStringLiteral("kept one")));
    h.monitor.capture(2, test::textSnapshot(QStringLiteral("kept two")));
    h.settle();
    auto dialogs = std::make_unique<ExportDialog>();
    dialogs->exportPath = archive;
    model.feature<ClipboardBackupFeature>()->setClipboardBackupDialogs(std::move(dialogs));
    QWidget window;
    auto page = shownPage(model, SettingsDestination::Storage, window);
    auto* exportButton = page->findChild<QPushButton*>(QStringLiteral("backup-export"));
    auto* note = page->findChild<SettingsLinearInlineMessage*>(QStringLiteral("backup-status"));
    // Makes one export attempt. True means that the prompt opened and the flow came to an end, not
    // that the export succeeded: a wrong password returns true as well, so callers check the file
    // or the note.
    const auto exportWith = [&](const QByteArray& password) {
      exportButton->click();
      if (!test::waitUntil([&] {
            h.settle();
            return h.passwordPrompt.isOpen();
          }))
        return false;
      h.passwordPrompt.type(password);
      // Both conditions are needed: the prompt can close while the export is still running, and
      // the button is enabled again only when it is over.
      return test::waitUntil(
          [&] {
            h.settle();
            return !h.passwordPrompt.isOpen() && exportButton->isEnabled();
          },
          std::chrono::seconds(30));
    };

    // PAM turns a wrong password away: nothing is written.
    ASSERT_TRUE(exportWith("wrong-horse"));
    // This must come before the attempt with the right password, which creates the file.
    EXPECT_FALSE(QFile::exists(archive)) << "a wrong password writes no archive";

    // The last argument is left empty because its text is not known here.
    const QString exported =
        AppLocalization::currentFormattedString(QStringLiteral("已导出 %lld 条内容到 %@（%@）。"),
                                                {2, QStringLiteral("history.olvu"), QString()});
    // Cuts the text right after the file name, whose length is 12, so the note is compared only up
    // to there and the part in brackets is ignored.
    const QString exportedPrefix =
        exported.left(exported.indexOf(QStringLiteral("history.olvu")) + 12);
    ASSERT_TRUE(exportWith(kArchivePassword));
    EXPECT_TRUE(test::waitUntil([&] {
      h.settle();
      return note->text().startsWith(exportedPrefix);
    })) << note->text().toStdString();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(archive).constData(), &info), 0);
    // The mask drops the file type bits; 0600 is read and write for the owner and nothing for
    // group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "only its owner may read the archive";
  }
  // A new harness starts with an empty store, so both items must come from the archive.
  test::AppModelHarness fresh;
  fresh.passwordChecker = &pam;
  AppModel& model = fresh.build();
  fresh.settle();
  auto dialogs = std::make_unique<ExportDialog>();
  dialogs->importPath = archive;
  model.feature<ClipboardBackupFeature>()->setClipboardBackupDialogs(std::move(dialogs));
  QWidget window;
  auto page = shownPage(model, SettingsDestination::Storage, window);
  page->findChild<QPushButton*>(QStringLiteral("backup-import"))->click();
  auto* note = page->findChild<SettingsLinearInlineMessage*>(QStringLiteral("backup-status"));
  // The note is empty until the import reports, and a failure would also fill it, so the wait ends
  // on any text and the exact wording is checked afterwards.
  ASSERT_TRUE(test::waitUntil([&] {
    fresh.settle();
    return !note->text().isEmpty();
  }));
  // Both items are new to the empty store, which gives 2 added and 0 skipped.
  EXPECT_EQ(note->text(),
            AppLocalization::currentFormattedString(
                QStringLiteral("导入完成：新增 %lld 条，跳过 %lld 条重复内容。"), {2, 0}))
      << "nothing imported is older than the cleanup period";
  // Counts the stored rows too, so the note is not taken at its word.
  EXPECT_EQ(storedCount(model), 2);
}

// The pages in the settings window on the display, in both schemes; with OLVU_SHOTS_DIR set
// each is saved there for a person to compare with the layout it should have.
TEST(SettingsDataPagesX11, ThePagesDrawInTheWindowInBothSchemes) {
  test::AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  const QList<SettingsDestination> pages{
      SettingsDestination::General,    SettingsDestination::Authorization,
      SettingsDestination::DesktopPet, SettingsDestination::Storage,
      SettingsDestination::Apps,       SettingsDestination::About};
  const QString folder = qEnvironmentVariable("OLVU_SHOTS_DIR");
  for (bool dark : {false, true}) {
    // Each scheme gets a window of its own, so nothing drawn in light carries over to dark.
    SettingsWindow window;
    window.setRootView(makeSettingsRootView(model));
    window.setDark(dark);
    window.show();
    auto* root = qobject_cast<SettingsRootView*>(window.rootView());
    ASSERT_NE(root, nullptr);
    for (SettingsDestination destination : pages) {
      root->selectDestination(destination);
      h.settle();
      // Gives the event loop time to lay out and paint the selected page before it is grabbed.
      QTest::qWait(50);
      const QImage shot = window.grab().toImage();
      // One pixel stands for the page: its lightness must be below 0.5 in dark and not in light.
      // The point has to lie inside the window and on plain background, so a change of window size
      // or layout may mean moving it.
      EXPECT_EQ(QColor(shot.pixel(QPoint(1078, 500))).lightnessF() < 0.5, dark)
          << SettingsDestinations::rawValue(destination).toStdString();
      // The file name joins the page and the scheme, so the second pass does not overwrite the
      // first.
      if (!folder.isEmpty())
        shot.save(QDir(folder).filePath(
            QStringLiteral("%1-%2.png")
                .arg(SettingsDestinations::rawValue(destination),
                     dark ? QStringLiteral("dark") : QStringLiteral("light"))));
    }
  }
}

} // namespace
} // namespace olvu
