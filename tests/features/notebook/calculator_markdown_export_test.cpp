/*
 * Covers saving the notebook as a Markdown file in three stages: choosing the path, writing the
 * bytes, and the controller's path through the dialogs. The file dialog and the error message are
 * callbacks, so the controller test answers them itself and records what it was asked. Real files
 * go into a temporary folder.
 */
#include "features/notebook/calculator_markdown_export.h"
#include "features/notebook/calculator_panel_controller.h"
#include "foundation/manual_clock.h"
#include "foundation/preferences.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(CalculatorMarkdownExport, ChosenNamesGetTheSuffixAndDerivedNamesNeverReplaceAFile) {
  struct Case {
    QString chosen;
    QSet<QString> existing;
    QString expected;
  };
  // A name that already ends in .md, in either case, is kept even when the file exists. Otherwise
  // the suffix is appended, not swapped in (sums.txt gives sums.txt.md), and a taken name counts
  // up from 2 until one is free.
  const Case cases[] = {
      {"/d/Olvu-Note.md", {"/d/Olvu-Note.md"}, "/d/Olvu-Note.md"},
      {"/d/sums.MD", {}, "/d/sums.MD"},
      {"/d/sums", {}, "/d/sums.md"},
      {"/d/sums", {"/d/sums.md"}, "/d/sums 2.md"},
      {"/d/sums", {"/d/sums.md", "/d/sums 2.md"}, "/d/sums 3.md"},
      {"/d/sums.txt", {}, "/d/sums.txt.md"},
  };
  for (const Case& c : cases) {
    // The existence check is passed in, so the cases run against a made-up set of paths and not
    // the disk.
    EXPECT_EQ(CalculatorMarkdownExport::destination(
                  c.chosen, [&](const QString& path) { return c.existing.contains(path); }),
              c.expected)
        << c.chosen.toStdString();
  }
}

TEST(CalculatorMarkdownExport, WritesTheTextByteForByteOrLeavesTheOldFile) {
  test::TempDir dir;
  // Both rounds write to the same path, so the empty text must also cut the first round's content
  // down to nothing.
  for (const QString& text : {QStringLiteral("a = 2\n総計 ½ 👩‍👩‍👧\n"), QString()}) {
    const QString path = dir.file(QStringLiteral("note.md"));
    // The result is an optional error text; an empty optional means the file was written.
    EXPECT_FALSE(CalculatorMarkdownExport::write(path, text));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), text.toUtf8());
  }
  const auto error = CalculatorMarkdownExport::write(dir.file(QStringLiteral("gone/note.md")),
                                                     QStringLiteral("x"));
  ASSERT_TRUE(error);
  EXPECT_FALSE(error->isEmpty());
}

TEST(CalculatorPanelController, ExportAsksForAFileAndReportsOnlyFailures) {
  test::TempDir dir;
  auto defaults = Preferences::makePrivate();
  defaults->set(CalculatorWindowState::kTextKey, QStringLiteral("1+1"));
  ManualClock clock;
  CalculatorPanelController controller(*defaults, clock, nullptr);

  // Without a value this stands for a cancelled dialog. The callback captures it by reference, so
  // setting it later steers the next export.
  std::optional<QString> answer;
  QList<CalculatorPanelController::ExportDialog> asked;
  QStringList errors;
  controller.setExportDialogs(
      [&](const CalculatorPanelController::ExportDialog& dialog) {
        asked.append(dialog);
        return answer;
      },
      [&](const QString& message, const QString& detail) { errors << message << detail; });

  controller.exportMarkdownDocument(); // cancelled
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0].proposedName, QStringLiteral("Olvu-Note.md"));
  EXPECT_EQ(asked[0].folder, QDir::homePath());
  EXPECT_TRUE(errors.isEmpty());

  answer = dir.file(QStringLiteral("sums"));
  controller.exportMarkdownDocument();
  EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("sums.md"))));
  EXPECT_TRUE(errors.isEmpty());

  answer = dir.file(QStringLiteral("missing/sums.md"));
  controller.exportMarkdownDocument();
  // One failure adds two entries, the message and its detail.
  ASSERT_EQ(errors.size(), 2);
  EXPECT_FALSE(errors[1].isEmpty());
  EXPECT_EQ(controller.state().text(), QStringLiteral("1+1"));
}

} // namespace
} // namespace olvu
