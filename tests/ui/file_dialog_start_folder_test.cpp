#include "ui/file_dialog_start_folder.h"

#include "support/temp_dir.h"

#include <QDir>

#include <gtest/gtest.h>

namespace olvu {
namespace {

// A dialog never opens in the folder Olvu was started from: a folder that is not there (a
// fresh account's Downloads), a file or nothing at all gives the home folder.
TEST(FileDialogStartFolder, AnExistingFolderElseHome) {
  test::TempDir dir;
  const QString file = dir.write(QStringLiteral("notes.txt"), "x");
  const struct {
    const char* label;
    QString preferred, expected;
  } cases[] = {
      {"an existing folder", dir.path(), dir.path()},
      {"a missing folder", dir.file(QStringLiteral("Downloads")), QDir::homePath()},
      {"a file", file, QDir::homePath()},
      {"nothing", QString(), QDir::homePath()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fileDialogStartFolder(c.preferred), c.expected) << c.label;
}

} // namespace
} // namespace olvu
