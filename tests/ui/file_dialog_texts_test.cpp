/*
 * Checks the type, size and date texts of a file dialog when the interface language may differ
 * from the system's. The first test calls the text functions directly; the second shows a dialog
 * while a localizer lives and reads its columns back through the view's model.
 */
#include "ui/file_dialog_texts.h"

#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTreeView>
#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(FileDialogTexts, TypesReadInTheInterfaceLanguage) {
  const QLocale french(QLocale::French);
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  // Where both languages agree, the model's own text is kept, as with `archive Zip`. Where they
  // differ, a file's type is built from its suffix, `zip` giving `Fichier ZIP`, or is a bare
  // `Fichier` without one.
  const struct {
    bool folder;
    const char* modelType;
    const char* suffix;
    QLocale system;
    const char* shown;
  } cases[] = {
      {true, "Folder", "", chinese, "Dossier"},
      {true, "Dossier", "", french, "Dossier"},
      {false, "Zip 归档", "zip", chinese, "Fichier ZIP"},
      {false, "archive Zip", "zip", french, "archive Zip"},
      {false, "纯文本文档", "", chinese, "Fichier"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FileDialogTexts::type(c.folder, QString::fromUtf8(c.modelType),
                                    QString::fromUtf8(c.suffix), french, c.system),
              QString::fromUtf8(c.shown))
        << c.shown;
  EXPECT_EQ(FileDialogTexts::size(500, french), QString::fromUtf8("500 octets"));
}

// A file dialog shown while the localizer lives lists sizes, types and dates in the interface
// language, not the system's ("500 bytes") nor Qt's untranslated "Folder".
TEST(FileDialogTexts, ADialogListsItsColumnsInTheInterfaceLanguage) {
  test::TempDir dir;
  QDir(dir.path()).mkdir(QStringLiteral("sub"));
  QFile file(dir.file("notes.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(500, 'x'));
  file.close();

  const QLocale french(QLocale::French);
  // Declared before the dialog, so it is there when the dialog is shown and is destroyed after it.
  FileDialogLocalizer localizer([french] { return french; });
  QFileDialog dialog(nullptr, QString(), dir.path());
  // A native dialog would not offer the Qt tree view that the test reads.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setViewMode(QFileDialog::Detail);
  dialog.show();
  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  ASSERT_NE(view, nullptr);
  // Returns columns 1 to 3, so index 0 is the size, 1 the type and 2 the date; a name not listed
  // yet gives an empty list.
  const auto row = [&](const QString& name) -> QStringList {
    QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    for (int r = 0; r < model->rowCount(root); ++r)
      if (model->index(r, 0, root).data().toString() == name) {
        QStringList columns;
        for (int c = 1; c < 4; ++c)
          columns << model->index(r, c, root).data().toString();
        return columns;
      }
    return {};
  };
  // Qt's file model gathers entries on another thread, so the rows appear only while events are
  // processed.
  ASSERT_TRUE(
      test::waitUntil([&] { return row("notes.txt").size() == 3 && !row("sub").isEmpty(); }));
  EXPECT_EQ(row("notes.txt").at(0), QString::fromUtf8("500 octets"));
  EXPECT_EQ(row("sub").at(1), QString::fromUtf8("Dossier"));
  const QDateTime modified = QFileInfo(dir.file("notes.txt")).lastModified();
  EXPECT_EQ(row("notes.txt").at(2), french.toString(modified, QLocale::ShortFormat));
  dialog.close();
}

} // namespace
} // namespace olvu
