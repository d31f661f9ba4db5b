/*
 * Tests a text view that splits its text into pieces, one for a short line and several for a long
 * one, and lays out only those on screen. The index of piece starts can be built on a worker pool,
 * and the view stays empty until it arrives. Scrolling counts in pieces, while selection and find
 * use offsets into the whole text.
 */
#include "quickpaste/preview/large_preview_text_view.h"

#include "foundation/worker_pool.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using Starts = QList<qsizetype>;

TEST(LargePreviewTextView, PiecesFollowTheLinesAndCutLongOnes) {
  constexpr qsizetype n = LargePreviewTextView::kPieceLength;
  // The pair takes positions n - 1 and n, so a cut at n would split it. The first piece ends one
  // character early and the second starts at n - 1.
  QString surrogates = QString(n - 1, u'a') + QStringLiteral("\U0001F600") + QStringLiteral("b");
  // In the long-line row the line feed is at 2n + 5, so "y" starts at 2n + 6. The line feed
  // belongs to the piece before it.
  const struct Row {
    const char* what;
    QString text;
    Starts starts;
  } rows[] = {
      {"empty", QString(), {0}},
      {"one line", QStringLiteral("abc"), {0}},
      {"two lines", QStringLiteral("ab\ncd"), {0, 3}},
      {"a closing line feed leaves an empty last line", QStringLiteral("ab\n"), {0, 3}},
      {"empty lines", QStringLiteral("\n\n"), {0, 1, 2}},
      {"a line of exactly one piece", QString(n, u'x'), {0}},
      {"a long line in pieces",
       QString(2 * n + 5, u'x') + QStringLiteral("\ny"),
       {0, n, 2 * n, 2 * n + 6}},
      {"a surrogate pair is never cut", surrogates, {0, n - 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(LargePreviewTextView::pieceStarts(row.text), row.starts);
  }
}

QString manyLines(qsizetype length) {
  QString text;
  text.reserve(length + 64);
  // The size is checked before each append, so the text ends with a whole line and can pass the
  // length by part of one.
  for (int i = 0; text.size() < length; ++i)
    text += QStringLiteral("line %1 of a very long copied text, with words to wrap\n").arg(i);
  return text;
}

// Megabytes of text: the index is made on a worker, only the lines on screen are laid out,
// and selection, copy and find work on the whole text.
TEST(LargePreviewTextView, LaysOutOnlyWhatIsOnScreen) {
  LargePreviewTextView view;
  view.resize(500, 300);
  view.show();
  const QString text = manyLines(4 * 1024 * 1024);
  QStringList copies;
  view.onCopyText = [&](const QString& copied) {
    copies.append(copied);
    return true;
  };
  const QUuid id = QUuid::createUuid();
  view.showText(id, text, &workerPool());
  EXPECT_TRUE(view.isPreparingText());
  EXPECT_TRUE(view.text().isEmpty()) << "nothing of it before its index is in";
  ASSERT_TRUE(test::waitUntil([&] { return !view.isPreparingText(); }));
  EXPECT_TRUE(view.text().isSharedWith(text)) << "the text is kept, not copied";
  // A line with a five-digit number has 58 characters, so 4 Mi characters make over 72,000 lines.
  EXPECT_GT(view.pieceCount(), 60000);
  view.repaint();
  EXPECT_GT(view.laidOutPieceCount(), 0);
  EXPECT_LT(view.laidOutPieceCount(), 40);

  // The scroll bar's value is a piece index, not a pixel position.
  view.verticalScrollBar()->setValue(50000);
  view.repaint();
  EXPECT_EQ(view.firstShownPiece(), 50000);
  EXPECT_LT(view.laidOutPieceCount(), 40) << "the lines scrolled away are let go";
  const std::optional<qsizetype> at = view.offsetAt(QPoint(10, 14));
  ASSERT_TRUE(at.has_value());
  // The point is 10 pixels in, so the nearest offset may lie before or after the first letter.
  EXPECT_TRUE(text.mid(*at, 12).startsWith(QStringLiteral("ine 50000")) ||
              text.mid(*at, 12).startsWith(QStringLiteral("line 50000")))
      << text.mid(*at, 12).toStdString();

  // Found anywhere in the text, ignoring case, wrapping round.
  ASSERT_TRUE(view.find(QStringLiteral("LINE 7 OF"), false));
  // The selection holds the text's own letters, not the capitals searched for.
  EXPECT_EQ(view.selectedText(), QStringLiteral("line 7 of"));
  // The view stood at piece 50000, so find must have wrapped round and scrolled back to the match.
  EXPECT_LE(view.firstShownPiece(), 7);
  ASSERT_TRUE(view.find(QStringLiteral("line 7 of"), false)) << "the only match again";
  EXPECT_EQ(view.selectionStart(), text.indexOf(QStringLiteral("line 7 of")));
  EXPECT_FALSE(view.find(QStringLiteral("nowhere in it"), true));

  view.setFocus();
  QTest::keySequence(&view, QKeySequence::Copy);
  ASSERT_EQ(copies.size(), 1);
  EXPECT_EQ(copies.at(0), QStringLiteral("line 7 of"));
  QTest::keySequence(&view, QKeySequence::SelectAll);
  EXPECT_EQ(view.selectionEnd() - view.selectionStart(), text.size());

  // The same item and text again keep the selection; another text is prepared anew.
  view.showText(id, text, &workerPool());
  EXPECT_FALSE(view.isPreparingText());
  EXPECT_EQ(view.selectionEnd(), text.size());
  view.showText(QUuid::createUuid(), text + QStringLiteral("tail"), &workerPool());
  view.showText(id, QStringLiteral("short"), nullptr);
  // The index for the longer text may still be in work when "short" replaces it. Waiting for the
  // pool and then handling events gives its result the chance to arrive, so the check below means
  // something.
  workerPool().waitForIdle();
  QCoreApplication::processEvents();
  EXPECT_EQ(view.text(), QStringLiteral("short")) << "a late index of an older text is dropped";
}

} // namespace
} // namespace olvu
