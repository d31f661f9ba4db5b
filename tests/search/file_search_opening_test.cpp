/*
 * Checks what opening a search hit does: documents and folders are opened, a script and a desktop
 * entry are only revealed, and a missing path is refused. Fakes record the paths they are handed,
 * so the test can compare them without starting a program.
 */
#include "platform/fake/fake_file_manager.h"
#include "platform/fake/fake_process_launcher.h"
#include "search/file_search_opening.h"
#include "support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(FileSearchOpening, OpensRevealsOrRefuses) {
  test::TempDir dir;
  const QString document = dir.write("Docs/report.pdf", "x");
  const QString script = dir.write("Docs/run.sh", "#!/bin/sh\n");
  // The script gets its execute bit here. The desktop entry below gets no such call, yet it must
  // be revealed as well.
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString entry = dir.write("Docs/tool.desktop", "[Desktop Entry]\n");
  QFile::link(document, dir.file("Doc"));
  struct Case {
    QString path;
    bool result;
    QStringList opened;
    QStringList revealed;
  } cases[] = {
      {document, true, {document}, {}},
      {dir.file("Doc"), true, {document}, {}}, // a link opens its target
      {dir.file("Docs"), true, {dir.file("Docs")}, {}},
      {script, true, {}, {script}},
      {entry, true, {}, {entry}},
      {dir.file("Docs/missing.txt"), false, {}, {}},
  };
  for (const Case& c : cases) {
    // New fakes for every row, so the records hold that row's calls alone.
    FakeProcessLauncher processes;
    FakeFileManager files;
    EXPECT_EQ(openFileSearchURL(QUrl::fromLocalFile(c.path), processes, files), c.result)
        << c.path.toStdString();
    EXPECT_EQ(processes.opened, c.opened) << c.path.toStdString();
    EXPECT_EQ(files.revealed, c.revealed) << c.path.toStdString();
  }
  FakeFileManager files;
  EXPECT_TRUE(revealFileSearchURL(QUrl::fromLocalFile(document), files));
  // A refused path must also leave no trace in the record checked below.
  EXPECT_FALSE(revealFileSearchURL(QUrl::fromLocalFile(dir.file("gone")), files));
  EXPECT_EQ(files.revealed, QStringList{document});
}

} // namespace
} // namespace olvu
