/*
 * Checks what happens when a search result is opened or revealed, and how folders are added
 * through the chooser. The actions run against a fake launcher, a fake file manager and recorded
 * dialogs, while FileSearchScopes holds the folders added so far. An unreadable file leads to an
 * alert, then to a folder chooser, and opens only if its folder is chosen. Banners, error toasts
 * and requests to show the settings window are collected from the app's events.
 */
#include "features/filesearch/file_search_result_actions.h"
#include "features/filesearch/file_search_scopes.h"
#include "file_search_context_fixture.h"
#include "platform/fake/fake_file_manager.h"
#include "platform/fake/fake_process_launcher.h"
#include "recording_modal_dialogs_fixture.h"
#include "search/file_search_directories.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::RecordingModalDialogs;
using Choice = ModalDialogs::AlertChoice;

class FileSearchResultActionsTest : public ::testing::Test {
protected:
  // Scopes come first, because the actions are built on them. The isReadable hook reads unreadable
  // at call time, so a test may add files after this.
  void SetUp() override {
    scopes = std::make_unique<FileSearchScopes>(app);
    FileSearchResultActions::Hooks hooks;
    hooks.dialogs = [this]() -> ModalDialogs& { return *dialogs; };
    hooks.interfaceLanguage = [] { return AppInterfaceLanguage::FollowSystem; };
    actions =
        std::make_unique<FileSearchResultActions>(app, std::move(hooks), *scopes, processes, files);
    // Root reads everything: which paths Olvu may read is the test's to say.
    actions->isReadable = [this](const QString& path) { return !unreadable.contains(path); };
    QObject::connect(&app.events(), &AppEvents::settingsWindowRevealRequested,
                     [this] { ++reveals; });
    QObject::connect(&app.events(), &AppEvents::quickPasteBannerRequested,
                     [this](const QString& text) { banners << text; });
    QObject::connect(&app.events(), &AppEvents::quickPasteStatusToastRequested,
                     [this](const QString& text, bool isError) {
                       // Toasts that are not errors are dropped, so errorToasts counts failures
                       // only.
                       if (isError) errorToasts << text;
                     });
  }
  // Creates an empty file with its parent folders and returns its canonical path, which is also
  // the form the expectations compare with. With readable false only the unreadable list changes;
  // the permissions on disk stay as they are.
  QString file(const QString& relative, bool readable = true) {
    const QString path = dir.file(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.close();
    // canonicalFilePath returns an empty string for a path that does not exist, so it is asked
    // only after the file has been created.
    const QString normal = QFileInfo(path).canonicalFilePath();
    if (!readable) unreadable << normal;
    return normal;
  }
  QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

  // Members are destroyed in reverse order, so app, processes and files, on which scopes and
  // actions are built, are declared before them.
  test::FileSearchContext app;
  test::TempDir dir;
  FakeProcessLauncher processes;
  FakeFileManager files;
  std::unique_ptr<FileSearchScopes> scopes;
  std::unique_ptr<FileSearchResultActions> actions;
  std::unique_ptr<RecordingModalDialogs> owned = std::make_unique<RecordingModalDialogs>();
  RecordingModalDialogs* dialogs = owned.get();
  QStringList unreadable;
  int reveals = 0;
  QStringList banners;
  QStringList errorToasts;
};

TEST_F(FileSearchResultActionsTest, CoveringFolderIsTheAddedOneOrReadability) {
  // Both this file and the one in Docs count as unreadable, so only an added folder can cover
  // them, and just Doc is added.
  const QString doc = file("Doc/a.txt", false);
  const QString docs = file("Docs/b.txt", false);
  const QString readable = file("Other/c.txt");
  ASSERT_TRUE(scopes->addFileSearchDirectory(folderOf(doc)));
  struct Case {
    QString path;
    std::optional<QString> covering;
  } cases[] = {
      {doc, folderOf(doc)},
      {folderOf(doc), folderOf(doc)},
      // Only a sibling whose name starts the same: not covered.
      {docs, std::nullopt},
      {readable, folderOf(readable)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(actions->grantedScopeURLCovering(c.path), c.covering) << c.path.toStdString();
}

TEST_F(FileSearchResultActionsTest, OpeningAsksOnlyForFilesOlvuMayNotRead) {
  // The settings window is asked for once after the alert and once more after the chooser.
  // Declining therefore gives 1 reveal, and going on to the chooser gives 2, whether or not a
  // folder is picked.
  struct Case {
    const char* name;
    bool readable;
    Choice alert;
    bool choosesFolder;
    bool result;
    int alerts, folderChoosers, reveals;
  } cases[] = {
      {"readable", true, Choice::second, false, true, 0, 0, 0},
      {"declined", false, Choice::second, false, false, 1, 0, 1},
      {"chooser cancelled", false, Choice::first, false, false, 1, 1, 2},
      {"folder chosen", false, Choice::first, true, true, 1, 1, 2},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case has a folder of its own, case0 to case3, so no case can be covered by a folder
    // that another one added.
    const QString target = file(QStringLiteral("case%1/report.pdf").arg(n++), c.readable);
    // The recorders and the counter pile up over calls, so they are emptied here for the expected
    // counts to hold for one case alone.
    dialogs->alerts.clear();
    dialogs->folderRequests.clear();
    dialogs->alertAnswer = c.alert;
    dialogs->folderAnswer = c.choosesFolder ? QStringList{folderOf(target)} : QStringList{};
    processes.opened.clear();
    reveals = 0;
    EXPECT_EQ(actions->openFileSearchURL(QUrl::fromLocalFile(target)), c.result) << c.name;
    EXPECT_EQ(processes.opened, c.result ? QStringList{target} : QStringList{}) << c.name;
    EXPECT_EQ(dialogs->alerts.size(), c.alerts) << c.name;
    EXPECT_EQ(dialogs->folderRequests.size(), c.folderChoosers) << c.name;
    EXPECT_EQ(reveals, c.reveals) << c.name;
    if (c.alerts) {
      // n was already advanced when the file was made, so n - 1 is the current case: in the second
      // one n is 2 and the text must name case1.
      EXPECT_TRUE(
          dialogs->alerts.front().informativeText.contains(QStringLiteral("case%1").arg(n - 1)))
          << c.name;
    }
    if (c.folderChoosers) {
      EXPECT_EQ(dialogs->folderRequests.front().directory, folderOf(target)) << c.name;
      EXPECT_FALSE(dialogs->folderRequests.front().allowsMultipleSelection) << c.name;
    }
  }
  // The chosen folder was added: the next file there opens without asking.
  const QString next = file(QStringLiteral("case3/next.pdf"), false);
  dialogs->alerts.clear();
  EXPECT_TRUE(actions->openFileSearchURL(QUrl::fromLocalFile(next)));
  EXPECT_TRUE(dialogs->alerts.isEmpty());
  // Banners report missing files here, and each file above exists, so none may have been shown,
  // not even for the refused opens.
  EXPECT_TRUE(banners.isEmpty());
}

TEST_F(FileSearchResultActionsTest, MissingFilesProgramsAndFailedOpens) {
  const QString gone = dir.file(QStringLiteral("gone.txt"));
  EXPECT_FALSE(actions->openFileSearchURL(QUrl::fromLocalFile(gone)));
  EXPECT_FALSE(actions->revealFileSearchURLInFileManager(QUrl::fromLocalFile(gone)));
  EXPECT_EQ(banners,
            (QStringList{app.localizedString(QStringLiteral("文件不存在，无法打开")),
                         app.localizedString(QStringLiteral("文件不存在，无法在 Finder 中打开"))}));

  // A program is shown in the file manager, never started.
  const QString program = file(QStringLiteral("bin/tool"));
  // The file is empty, so nothing in its content marks it as a program; the owner's execute
  // permission does.
  QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_TRUE(actions->openFileSearchURL(QUrl::fromLocalFile(program)));
  EXPECT_TRUE(processes.opened.isEmpty());
  EXPECT_EQ(files.revealed, QStringList{program});

  const QString text = file(QStringLiteral("notes.txt"));
  EXPECT_TRUE(actions->revealFileSearchURLInFileManager(QUrl::fromLocalFile(text)));
  // The program revealed earlier is still first in the list, so only the last entry belongs to
  // this call.
  EXPECT_EQ(files.revealed.last(), text);

  // The opener could not be started: said as an error, the answer stays "started".
  processes.succeeds = false;
  EXPECT_TRUE(actions->openFileSearchURL(QUrl::fromLocalFile(text)));
  EXPECT_EQ(errorToasts.size(), 1);
}

TEST_F(FileSearchResultActionsTest, FolderChooserAddsEveryNewFolder) {
  const QString a = folderOf(file(QStringLiteral("a/x")));
  const QString b = folderOf(file(QStringLiteral("b/x")));
  // The cases share one folder list, so their order matters. Choosing a twice and b once leaves 2
  // folders, and the two later cases must keep that 2.
  struct Case {
    QStringList chosen;
    bool added;
    int folders;
  } cases[] = {
      {{a, a, b}, true, 2},
      {{a}, false, 2}, // already there
      {{}, false, 2},  // cancelled
  };
  // The expected running total. reveals is not reset between cases, so it must be 1, 2 and 3 in
  // turn.
  int reveal = 0;
  for (const Case& c : cases) {
    dialogs->folderAnswer = c.chosen;
    EXPECT_EQ(actions->addFileSearchDirectoryFromOpenPanel(), c.added);
    EXPECT_EQ(scopes->fileSearchDirectories().size(), c.folders);
    // The settings window comes back whatever the answer.
    EXPECT_EQ(reveals, ++reveal);
  }
  // The first case's request stands for all three; unlike the chooser for a single unreadable
  // file, it starts at the home folder and takes several folders.
  const auto& request = dialogs->folderRequests.front();
  EXPECT_TRUE(request.allowsMultipleSelection);
  EXPECT_EQ(request.directory, QDir::homePath());
  EXPECT_EQ(request.prompt, app.localizedString(QStringLiteral("添加目录")));
}

} // namespace
} // namespace olvu
