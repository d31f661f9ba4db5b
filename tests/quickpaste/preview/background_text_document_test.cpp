#include "quickpaste/preview/background_text_document.h"

#include <QPlainTextDocumentLayout>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace olvu {
namespace {

namespace B = BackgroundTextDocument;

// What an editor's document of `text` gives back as its plain text.
QString plainTextOfADocumentOf(const QString& text) {
  QTextDocument document;
  document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
  document.setPlainText(text);
  return document.toPlainText();
}

QString lines(int count, const QString& breakText = QStringLiteral("\n")) {
  QString text;
  for (int i = 0; i < count; ++i)
    text += QStringLiteral("line %1").arg(i) + breakText;
  return text;
}

// Lines are grouped into blocks, and a document of the grouped text gives back what a document
// of one block a line gives: the edited text comes out as the editor always gave it.
TEST(BackgroundTextDocument, LinesAreGroupedIntoBlocksAndComeBackTheSame) {
  const QChar sep = QChar::LineSeparator;
  const QString longLine(B::kGroupLength, QLatin1Char('x'));
  struct Case {
    const char* what;
    QString text;
    qsizetype blocks; // in the editor's document of the grouped text
  };
  const std::vector<Case> cases = {
      {"empty", QString(), 1},
      {"one line", QStringLiteral("just this"), 1},
      {"two lines", QStringLiteral("a\nb"), 1},
      {"a group of lines is one block", lines(B::kGroupLines - 1), 1},
      {"the group's last line break closes it", lines(B::kGroupLines), 2},
      {"many groups", lines(10 * B::kGroupLines), 11},
      {"CR LF counts as one line break", lines(B::kGroupLines, QStringLiteral("\r\n")), 2},
      {"a lone CR too", lines(3, QStringLiteral("\r")), 1},
      {"a long line closes its group", longLine + QStringLiteral("\nnext\nlast"), 2},
      {"a paragraph separator is a block of its own",
       QStringLiteral("a\nb") + QChar(QChar::ParagraphSeparator) + QStringLiteral("c\nd"), 2},
      {"a text with line separators of its own keeps a block a line",
       QStringLiteral("a") + sep + QStringLiteral("b\nc\nd"), 3},
      {"trailing line break", QStringLiteral("a\nb\n"), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString grouped = B::groupedLines(c.text);
    QTextDocument document;
    document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
    document.setPlainText(grouped);
    EXPECT_EQ(document.blockCount(), c.blocks);
    EXPECT_EQ(document.toPlainText(), plainTextOfADocumentOf(c.text));
  }
  EXPECT_EQ(B::groupedLines(QStringLiteral("a\r\nb")), QStringLiteral("a") + sep + "b");
}

} // namespace
} // namespace olvu
