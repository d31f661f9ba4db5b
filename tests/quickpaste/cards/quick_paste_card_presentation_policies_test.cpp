/*
 * Checks the small pure rules that card presentation is built from: metadata text, search
 * snippets, the render signature, hex colours and image fitting. Each test feeds plain values to
 * one rule and compares the result, mostly through tables of input and expected output. The rules
 * share no state, so the tests can run in any order. The exact strings matter, since a changed
 * rounding or separator fails here first.
 */
#include "quickpaste/cards/quick_paste_card_presentation_policies.h"

#include <QList>
#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(QuickPasteCardMetadataFormatter, DimensionsAndJoin) {
  using namespace QuickPasteCardMetadataFormatter;
  EXPECT_EQ(imageDimensionsText({640, 480}, {320, 240}), QStringLiteral("640 × 480"));
  // The pixel size wins when both its sides are usable. Here its width is 0, so the second size is
  // taken: 100.5 rounds to 101, and 0.3 is raised to 1 so that no side reads as zero.
  EXPECT_EQ(imageDimensionsText({0, 480}, {100.5, 0.3}), QStringLiteral("101 × 1"));
  struct Case {
    std::optional<QString> dimension, bytes;
    QString joined;
  };
  // Each part is trimmed, and a part left blank is dropped along with the " · " that would join
  // it.
  const QList<Case> cases = {
      {std::nullopt, QStringLiteral("  12 b "), QStringLiteral("12 b")},
      {QStringLiteral(" "), QStringLiteral("\n"), QString()},
      {QStringLiteral("2 × 3"), QStringLiteral("1.0 k"), QStringLiteral("2 × 3 · 1.0 k")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(metadataText(c.dimension, c.bytes), c.joined);
}

TEST(QuickPasteCardMetadataFormatter, ByteFormats) {
  // The unit is chosen from the raw byte count before rounding. 1048575 is still below 1024 ×
  // 1024, so it stays in k, and 1023.999 then rounds to "1024.0 k".
  const QList<std::pair<qint64, QString>> cases = {
      {0, "0 b"},
      {1023, "1023 b"},
      {1024, "1.0 k"},
      {1536, "1.5 k"},
      {1048575, "1024.0 k"},
      {1048576, "1.0 m"},
      {1073741823, "1024.0 m"},
      {1073741824, "1.0 G"},
  };
  for (const auto& [bytes, text] : cases)
    EXPECT_EQ(QuickPasteCardMetadataFormatter::formatFileSize(bytes), text) << bytes;
}

TEST(QuickPasteSearchSnippetPolicy, Windows) {
  using QuickPasteSearchSnippetPolicy::snippet;
  const QString thousand = QString(1000, QLatin1Char('a'));
  const auto pattern = [](const char* q) { return QuickPasteSearchPattern::make(q); };
  // Blank text gives no snippet at all, which differs from the empty string that a limit of 0
  // gives below.
  EXPECT_EQ(snippet(QStringLiteral(" \n "), pattern("a"), 240), std::nullopt);
  EXPECT_EQ(snippet(thousand, std::nullopt, 240), QString(240, QLatin1Char('a')));
  EXPECT_EQ(snippet(thousand, std::nullopt, 0), QString());
  // A match at character 5 keeps its leading marks although the window starts at 0.
  EXPECT_EQ(snippet(QStringLiteral("hello world"), pattern("world"), 240),
            QStringLiteral("...hello world..."));
  // The match starts at character 30. The window keeps 20 characters before it and 28 after it, so
  // 10 x and 12 y fall away and both ends get marks.
  const QString window =
      QString(30, QLatin1Char('x')) + QStringLiteral("key") + QString(40, QLatin1Char('y'));
  EXPECT_EQ(snippet(window, pattern("key"), 240),
            QStringLiteral("...") + QString(20, QLatin1Char('x')) + QStringLiteral("key") +
                QString(28, QLatin1Char('y')) + QStringLiteral("..."));
  // The match lies at character 600, far beyond the limit of 10. The result is then ten plain
  // characters, without marks and without the match.
  const QString late = QString(600, QLatin1Char('b')) + QStringLiteral("needle");
  EXPECT_EQ(snippet(late, pattern("needle"), 10), QString(10, QLatin1Char('b')));
}

TEST(QuickPasteCardRenderSignature, OnlyTheShownFields) {
  QuickPasteItemSnapshot base;
  base.id = QUuid::createUuid();
  base.plainText = QStringLiteral("a");
  base.ocrText = QStringLiteral("x");
  base.ocrStatus = OCRExtractionStatus::Pending;
  const QString signature = QuickPasteCardRenderSignature::signature(base);
  // Fields are joined by "|", so adding or removing one changes this count.
  EXPECT_EQ(signature.split(QLatin1Char('|')).size(), 13);
  auto otherText = base;
  // Replacing the plain and recognised texts leaves the signature alone, whereas the recognition
  // status below changes it.
  otherText.plainText = QStringLiteral("b");
  otherText.ocrText = QStringLiteral("y");
  EXPECT_EQ(QuickPasteCardRenderSignature::signature(otherText), signature);
  auto ready = base;
  ready.ocrStatus = OCRExtractionStatus::Ready;
  EXPECT_NE(QuickPasteCardRenderSignature::signature(ready), signature);
  auto pinned = base;
  pinned.isPinned = true;
  // The pin time is written in seconds, so 1500 ms appears as 1.5 right after the pinned flag.
  pinned.pinnedAt = QDateTime::fromMSecsSinceEpoch(1500, Qt::UTC);
  EXPECT_TRUE(QuickPasteCardRenderSignature::signature(pinned).contains(QStringLiteral("|1|1.5|")));
}

TEST(QuickPasteHexColorTextPresentation, StrictSixDigits) {
  // Surrounding white space is trimmed, then "#" and exactly six ASCII hex digits must remain. The
  // last case ends in a full-width digit one, which a Unicode-aware digit test would let through.
  const QList<std::pair<QString, bool>> cases = {
      {QStringLiteral(" #aB12eF\n"), true}, {QStringLiteral("#abc"), false},
      {QStringLiteral("#aabbccdd"), false}, {QStringLiteral("#ghijkl"), false},
      {QStringLiteral("aabbcc"), false},    {QStringLiteral("#aabbc１"), false},
  };
  for (const auto& [text, isColor] : cases)
    EXPECT_EQ(QuickPasteHexColorTextPresentation::color(text).has_value(), isColor)
        << text.toStdString();
  // The pairs are read as red, green and blue: 01 is 1, 80 is 128 and FF is 255.
  EXPECT_EQ(QuickPasteHexColorTextPresentation::color(QStringLiteral("#0180FF")),
            QColor(1, 128, 255));
}

TEST(QuickPasteImageCardPresentation, FitWithSnap) {
  using QuickPasteImageCardPresentation::displaySize;
  // Images shrink to fit but never grow: 400 × 200 in 200 × 150 scales by 0.5 to 200 × 100, while
  // 100 × 50 stays as it is. 1000 × 999 would give 200 × 199.8, and the near miss snaps to the
  // full 200. A zero or NaN side yields an empty size.
  const QList<std::tuple<QSizeF, QSizeF, QSizeF>> cases = {
      {{400, 200}, {200, 150}, {200, 100}},  {{100, 50}, {200, 150}, {100, 50}},
      {{1000, 999}, {200, 200}, {200, 200}}, {{0, 10}, {200, 200}, {0, 0}},
      {{10, qQNaN()}, {200, 200}, {0, 0}},
  };
  for (const auto& [image, area, shown] : cases)
    EXPECT_EQ(displaySize(image, area), shown) << image.width() << "x" << image.height();
}

} // namespace
} // namespace olvu
