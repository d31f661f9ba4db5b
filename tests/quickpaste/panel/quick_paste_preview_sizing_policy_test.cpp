/*
 * Checks the size rules for the preview and OCR result windows against worked numbers. A kind or a
 * text goes in and a preferred size comes out; constrainedSize then cuts a size to the room the
 * panel and the screen leave, and refittedImagePanelSize fits an image's window to its picture
 * within a given room. No window is opened, so the tables hold plain values.
 */
#include "quickpaste/panel/quick_paste_preview_sizing_policy.h"

#include <QList>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace QuickPastePreviewSizingPolicy;
using Type = PreviewKind::Type;

QString repeated(const QString& line, int count) {
  QStringList lines;
  for (int i = 0; i < count; ++i)
    lines.append(line);
  return lines.join(QLatin1Char('\n'));
}

TEST(QuickPastePreviewSizingPolicy, WorkedExamplesOnA1440By875WorkArea) {
  const QRectF screen(0, 0, 1440, 875);
  struct Case {
    const char* label;
    PreviewKind kind;
    double textSize;
    QSizeF expected;
  };
  // The wide image's numbers fit together like this: 0.72 of 1440 is 1036.8; less 5 that is
  // 1031.8, half of which is 515.9 for a picture twice as wide as high, and 100 more makes the
  // height 615.9.
  const QList<Case> cases = {
      {"wide image", {Type::Image, {2000, 1000}}, 16, {1036.8, 615.9}},
      {"empty image", {Type::Image, {0, 0}}, 16, {360, 300}},
      {"empty text", {Type::Text, {}, QString()}, 16, {520, 340}},
      {"three long lines", {Type::Text, {}, repeated(QString(120, u'x'), 3)}, 16, {523.84, 342}},
      {"thirty code lines", {Type::Code, {}, repeated(QString(40, u'x'), 30)}, 14, {560, 504}},
      {"unreadable pdf", {Type::Pdf}, 16, {720, 560}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const QSizeF size = preferredPreviewPanelSize(c.kind, 1320, c.textSize, screen);
    EXPECT_NEAR(size.width(), c.expected.width(), 0.05);
    EXPECT_NEAR(size.height(), c.expected.height(), 0.05);
  }
}

TEST(QuickPastePreviewSizingPolicy, OcrResultSizes) {
  const QRectF screen(0, 0, 1440, 875);
  QStringList words;
  for (int i = 0; i < 100; ++i)
    words.append(QStringLiteral("word"));
  struct Case {
    QString text;
    QSizeF expected;
  };
  // Text made of blanks alone gets the smallest size here, 460 by 300, while three single letters
  // already get 645.6 by 420.
  const QList<Case> cases = {{QStringLiteral("  \n "), {460, 300}},
                             {words.join(u' '), {720, 518}},
                             {QStringLiteral("a b c"), {645.6, 420}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.left(12).toStdString());
    const QSizeF size = preferredOCRResultPanelSize(c.text, 1320, screen);
    EXPECT_NEAR(size.width(), c.expected.width(), 0.05);
    EXPECT_NEAR(size.height(), c.expected.height(), 0.05);
  }
}

TEST(QuickPastePreviewSizingPolicy, ConstrainsBesideThePanel) {
  const QRectF screen(0, 0, 1440, 875);
  struct Case {
    const char* label;
    std::optional<QRectF> panel;
    QSizeF expected;
  };
  // y counts upwards, so the panel's top edge is y + height. At 675 + 200 = 875 no room is left
  // above and the height is not cut at all; at 556 + 200 = 756 there is a little, and the height
  // stops at 180. A panel 200 wide still allows a width of 240.
  const QList<Case> cases = {
      {"no panel", std::nullopt, {900, 700}},
      {"panel touching the top", QRectF(0, 675, 1320, 200), {900, 700}},
      {"100 points of room", QRectF(0, 556, 1320, 200), {900, 180}},
      {"narrow panel", QRectF(0, 0, 200, 100), {240, 700}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(constrainedSize({900, 700}, c.panel, screen), c.expected);
  }
}

TEST(QuickPastePreviewSizingPolicy, LineEstimateCountsGraphemesAndEmptyLines) {
  struct Case {
    QString text;
    int perLine;
    int lines;
  };
  // 97 characters at 48 a line take 48 + 48 + 1, so 3 lines. A line length of 0 must give 1 line,
  // not a division by zero.
  const QList<Case> cases = {{QString(), 48, 1},
                             {QStringLiteral("a\n\nb"), 48, 3},
                             {QString(97, u'x'), 48, 3},
                             {QString(10, u'x'), 0, 1},
                             // Flags are two code points each, one character on screen.
                             {QStringLiteral("🇨🇳🇨🇳🇨🇳"), 3, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(estimatedLineCount(c.text, c.perLine), c.lines) << c.text.toStdString();
}

// A text of megabytes is sized by the start the window shows: what comes after it (here a
// long line that would widen the window) is never read on the GUI thread.
TEST(QuickPastePreviewSizingPolicy, AHugeTextIsSizedByItsStart) {
  // Each line is 11 characters with its newline, so the start ends at most 10 short of
  // kMeasuredTextLength. Up to 10 of the x's may still be measured, which is no wider than the
  // words before them.
  const QString start = QStringLiteral("short line\n").repeated(kMeasuredTextLength / 11);
  const QString huge = start + QString(120, u'x') + QStringLiteral("\nend\n").repeated(1 << 20);
  for (const bool code : {false, true}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(preferredTextPanelSize(huge, 16, code), preferredTextPanelSize(start, 16, code));
  }
}

TEST(QuickPastePreviewSizingPolicy, ImageRefitOnlyForImages) {
  // The answer is an optional, empty for a kind that is not an image and for a room without width.
  EXPECT_FALSE(refittedImagePanelSize({Type::Text}, {800, 600}));
  EXPECT_FALSE(refittedImagePanelSize({Type::Image, {400, 300}}, {0, 600}));
  // The picture fits the room at its full size, so the window is 400 + 5 wide and 300 + 100 high.
  EXPECT_EQ(refittedImagePanelSize({Type::Image, {400, 300}}, {800, 600}), QSizeF(405, 400));
}

// A small picture's window keeps the picture kind's minimum (340 x 300), so its footer is not
// cut at the picture's width; only a smaller room than that minimum makes it smaller.
TEST(QuickPastePreviewSizingPolicy, ARefittedPictureKeepsTheKindsMinimumWithinTheRoom) {
  PreviewKind fileImage{Type::Image, {40, 30}};
  fileImage.isFileItemWithPath = true;
  const struct Case {
    const char* label;
    PreviewKind kind;
    QSizeF within;
    QSizeF expected;
  } cases[] = {
      {"40 x 30 picture", {Type::Image, {40, 30}}, {800, 600}, {340, 300}},
      {"40 x 30 SVG", {Type::SvgImage, {40, 30}}, {800, 600}, {340, 300}},
      {"40 x 30 image file, taller footer", fileImage, {800, 600}, {340, 300}},
      {"tall thin picture keeps its height", {Type::Image, {20, 2000}}, {800, 600}, {340, 600}},
      {"wide short picture keeps its width", {Type::Image, {2000, 20}}, {800, 600}, {800, 300}},
      {"room below the minimum", {Type::Image, {40, 30}}, {300, 250}, {300, 250}},
      {"picture past the minimum unchanged", {Type::Image, {400, 300}}, {800, 600}, {405, 400}},
  };
  // With the same 5 and 100 added, the 20 by 2000 picture scaled into 600 would give a window 10
  // wide; the minimum lifts that to 340 and leaves the height at 600.
  for (const Case& c : cases)
    EXPECT_EQ(refittedImagePanelSize(c.kind, c.within), c.expected) << c.label;
}

} // namespace
} // namespace olvu
