/*
 * Checks how the editor state keeps its current style in step with the selected annotation, and
 * how text and marker callouts are measured and hit. Style flows both ways: selecting copies
 * values from an annotation into the state, and choosing a colour or moving a slider writes back
 * where the tool matches. A text annotation keeps its font size in lineWidth, so several checks
 * read that field as a size. Expected text widths are computed from the same fonts at run time,
 * since they differ between machines.
 */
#include "foundation/app_localization.h"
#include "screenshot/editor/annotation_hit_test.h"
#include "screenshot/editor/annotation_layout.h"
#include "screenshot/editor/editor_fonts.h"
#include "screenshot/editor/editor_state.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

namespace olvu::test {
namespace {

using namespace AnnotationHitTest;

// An editor over a plain grey image 300 high at scale 1, with a 200 x 150 crop. The width is a
// parameter because text input is limited by the image width.
EditorState editorOver(double width = 400) {
  QImage image(int(width), 300, QImage::Format_RGB32);
  image.fill(Qt::gray);
  return EditorState(image, QRectF(40, 30, 200, 150), DisplayInfo{.scale = 1});
}

// Values the tool does not use must stay at the editor's defaults: width 3, text size 25.41, zoom
// 2. Each row gives the annotation lineWidth 7, which lands in lineWidth for strokes, in textSize
// for text, and nowhere for the other tools.
TEST(EditorStyle, SelectingAnAnnotationTakesItsStyleByTool) {
  const QColor start(255, 59, 48), blue(0, 122, 255);
  struct Row {
    EditorTool tool;
    bool takesColor;
    double lineWidth, textSize, zoom; // expected afterwards
  } rows[] = {
      {EditorTool::rectangle, true, 7, 25.4117647059, 2},
      {EditorTool::pencil, true, 7, 25.4117647059, 2},
      {EditorTool::ruler, true, 7, 25.4117647059, 2},
      {EditorTool::text, true, 3, 7, 2},
      {EditorTool::marker, true, 3, 25.4117647059, 2},
      {EditorTool::magnifier, true, 3, 25.4117647059, 3.5},
      {EditorTool::emoji, false, 3, 25.4117647059, 2},
      {EditorTool::mosaic, false, 3, 25.4117647059, 2},
      {EditorTool::colorSampler, false, 3, 25.4117647059, 2},
  };
  for (const Row& row : rows) {
    EditorState s = editorOver();
    const EditorAnnotation a{.id = QUuid::createUuid(),
                             .tool = row.tool,
                             .start = {60, 60},
                             .end = {120, 120},
                             .color = blue,
                             .lineWidth = 7,
                             .text = QStringLiteral("x"),
                             .magnification = 3.5};
    // The annotation is put in directly, without a history entry, so the selection is the one
    // thing that can change the style.
    s.annotations = {a};
    s.select(a.id);
    EXPECT_EQ(s.color, row.takesColor ? blue : start) << int(row.tool);
    EXPECT_DOUBLE_EQ(s.lineWidth, row.lineWidth) << int(row.tool);
    EXPECT_DOUBLE_EQ(s.textSize, row.textSize) << int(row.tool);
    EXPECT_DOUBLE_EQ(s.magnifierZoom, row.zoom) << int(row.tool);
  }
}

// Emoji and mosaic are recoloured here even though selecting them does not take their colour. A
// colour sample keeps the colour it has, but the choice still becomes the current colour for what
// is drawn next.
TEST(EditorStyle, AChosenColourRecolorsTheSelectedAnnotationAsOneUndoStep) {
  const QColor blue(0, 122, 255), green(52, 199, 89);
  for (const EditorTool tool : {EditorTool::rectangle, EditorTool::text, EditorTool::emoji,
                                EditorTool::mosaic, EditorTool::colorSampler}) {
    EditorState s = editorOver();
    const EditorAnnotation a{.id = QUuid::createUuid(),
                             .tool = tool,
                             .start = {60, 60},
                             .end = {120, 120},
                             .color = blue,
                             .text = QStringLiteral("#007AFF")};
    s.annotations = {a};
    s.select(a.id);
    const bool recolors = tool != EditorTool::colorSampler;
    s.chooseColor(green);
    EXPECT_EQ(s.color, green) << int(tool);
    EXPECT_EQ(s.annotations[0].color, recolors ? green : blue) << int(tool);
    // The undo count must follow real changes: a colour sample adds no step, as nothing in the
    // annotations changed.
    EXPECT_EQ(s.history.undoCount(), recolors ? 1 : 0) << int(tool);
    // The same colour again is no further step.
    s.chooseColor(green);
    EXPECT_EQ(s.history.undoCount(), recolors ? 1 : 0) << int(tool);
  }
}

TEST(EditorStyle, ThePreviewDotFollowsTheSliderOfTheToolInUse) {
  struct Row {
    EditorTool tool;
    double value;
    double dot;
  } rows[] = {
      {EditorTool::rectangle, 3, 8}, {EditorTool::arrow, 8, 12},    {EditorTool::pencil, 1, 8},
      {EditorTool::text, 16, 10},    {EditorTool::text, 56, 15.68}, {EditorTool::magnifier, 4, 18},
  };
  for (const Row& row : rows) {
    EditorState s = editorOver();
    // The tool has to be set first, because the preview size is worked out from the value
    // belonging to the current tool.
    s.tool = row.tool;
    if (row.tool == EditorTool::text)
      s.applyTextSize(row.value);
    else if (row.tool == EditorTool::magnifier)
      s.applyMagnifierZoom(row.value);
    else
      s.applyLineWidth(row.value);
    EXPECT_NEAR(s.sliderPreviewSize(), row.dot, 1e-9) << int(row.tool) << " " << row.value;
  }
}

TEST(EditorStyle, TheSliderChangesOnlyAMatchingSelectedAnnotation) {
  EditorState s = editorOver();
  const EditorAnnotation text{.id = QUuid::createUuid(),
                              .tool = EditorTool::text,
                              .start = {60, 60},
                              .end = {60, 60},
                              .color = Qt::red,
                              .lineWidth = 20,
                              .text = QStringLiteral("a")};
  s.annotations = {text};
  s.select(text.id);
  s.applyLineWidth(99); // not a stroke: only the current width, clamped
  EXPECT_DOUBLE_EQ(s.lineWidth, 8);
  EXPECT_DOUBLE_EQ(s.annotations.front().lineWidth, 20);
  // The new size goes into the annotation's lineWidth, and 30 is beyond the stroke limit of 8:
  // text sizes have a range of their own.
  s.applyTextSize(30);
  EXPECT_DOUBLE_EQ(s.annotations.front().lineWidth, 30);
  // While a text is typed the size is only the current one.
  s.beginText({200, 200});
  s.applyTextSize(40);
  EXPECT_DOUBLE_EQ(s.annotations.front().lineWidth, 30);
  EXPECT_DOUBLE_EQ(s.textSize, 40);
}

TEST(EditorStyle, TextBoxesTakeThePlaceholderWidthAndGrowWithTheirText) {
  // The placeholder is measured in the interface language, as the editor shows it.
  const QString placeholder = AppLocalization::currentString(QStringLiteral("输入文字"));
  // Measures with the editor's own text font, so the expected widths hold whichever font the
  // machine provides.
  const auto advance = [](const QString& text, double size) {
    return QFontMetricsF(EditorFonts::text(size)).horizontalAdvance(text);
  };
  // Start and end are the same point, so the whole size comes from the text. The default image
  // width of 1440 is wide enough that the rows do not wrap. At 300, the limit is 300 - 40 for the
  // text plus the 4 added to every box, 264.
  const auto box = [](const QString& text, double size, double imageWidth = 1440) {
    return textBounds(EditorAnnotation{.tool = EditorTool::text,
                                       .start = {10, 20},
                                       .end = {10, 20},
                                       .lineWidth = size,
                                       .text = text},
                      imageWidth);
  };
  const QString longWord = QStringLiteral("Annotations are measured");
  struct Row {
    QString text;
    double size;
    double width;
  } rows[] = {
      // One short word is as wide as the placeholder, plus 4.
      {QStringLiteral("a"), 25.4, std::ceil(advance(placeholder, 25.4)) + 4},
      {longWord, 25.4, std::ceil(advance(longWord, 25.4)) + 4},
      // Below 16 the box is measured at 16.
      {QStringLiteral("a"), 10, std::ceil(advance(placeholder, 16)) + 4},
      // The widest line counts.
      {QStringLiteral("a\n") + longWord, 25.4, std::ceil(advance(longWord, 25.4)) + 4},
  };
  for (const Row& row : rows) {
    const QRectF b = box(row.text, row.size);
    EXPECT_EQ(b.topLeft(), QPointF(10, 20));
    EXPECT_DOUBLE_EQ(b.width(), row.width) << row.text.toStdString();
    EXPECT_GE(b.height(), 40);
  }
  // A text wider than the image wraps at the image width less 40.
  EXPECT_LE(box(longWord + longWord + longWord, 25.4, 300).width(), 264);
  EXPECT_GT(box(QStringLiteral("a\nb"), 25.4).height(), box(QStringLiteral("a"), 25.4).height());

  // The input: at least 128, grows with the draft, never shrinks, at most the image less 40.
  const double empty = grownTextInputWidth(QString(), 16, 128, 1440);
  // An empty draft is measured as the placeholder, which may be wider than 128 depending on
  // language and font, so the larger one is expected.
  EXPECT_DOUBLE_EQ(empty, std::max(128.0, std::ceil(advance(placeholder, 16)) + 4));
  const double grown = grownTextInputWidth(longWord, 25.4, 128, 1440);
  EXPECT_DOUBLE_EQ(grown, std::ceil(advance(longWord, 25.4)) + 4);
  // The third argument is the width so far. Passing the grown width back in keeps the input from
  // jumping narrower when text is deleted.
  EXPECT_DOUBLE_EQ(grownTextInputWidth(QStringLiteral("a"), 25.4, grown, 1440), grown);
  // The image limit wins over the text here: 300 - 40 = 260.
  EXPECT_DOUBLE_EQ(grownTextInputWidth(longWord + longWord, 56, 128, 300), 260);
  // On a very narrow image the minimum wins over the limit: 100 - 40 would be 60, but the input
  // stays at 128.
  EXPECT_DOUBLE_EQ(grownTextInputWidth(QString(), 16, 128, 100), 128);
  EXPECT_GE(textInputSize(QString(), 16, 128, 1440).height(), 40);

  // Typing grows the input and a commit stores the text without its outer blanks.
  EditorState s = editorOver(1440);
  // Runs the same rules through the editor state: the long draft widens the input and the short
  // one after it must leave it wide.
  s.beginText({50, 50});
  s.setTextDraft(QStringLiteral("  ") + longWord + QStringLiteral("\nx  "));
  EXPECT_GT(s.textInputWidth, 128);
  s.setTextDraft(QStringLiteral("a"));
  EXPECT_GT(s.textInputWidth, 128);
  s.setTextDraft(QStringLiteral("  two\nlines  "));
  s.commitText();
  // The line break inside the text survives, as only the outer blanks go. The input width returns
  // to 128 so that the next text does not start with the width of this one.
  EXPECT_EQ(s.annotations.front().text, "two\nlines");
  EXPECT_DOUBLE_EQ(s.textInputWidth, 128);
}

TEST(EditorStyle, CalloutTextAreasAndParts) {
  using namespace AnnotationLayout;
  // While typing, an empty callout offers its whole inner area: 12 off each side and 7 off top and
  // bottom turn 76 x 42 into 52 x 28.
  EXPECT_EQ(calloutTextHitRect(QString(), 0, {0, 0, 76, 42}, true), QRectF(12, 7, 52, 28));
  EXPECT_FALSE(calloutTextHitRect(QStringLiteral("  "), 0, {0, 0, 76, 42}, false));
  // With text the area hugs the words: 20.2 rounds up to 21, plus 8 makes 29, and centring in 76
  // puts it at 23.5.
  EXPECT_EQ(calloutTextHitRect(QStringLiteral("ab"), 20.2, {0, 0, 76, 42}, false),
            QRectF(23.5, 7, 29, 28));

  // An empty marker that is not being typed hits only on its badge; typed, also on its box.
  const EditorAnnotation marker{.id = QUuid::createUuid(),
                                .tool = EditorTool::marker,
                                .start = {100, 100},
                                .end = {134, 88},
                                .lineWidth = 2};
  Context context{.crop = {0, 0, 400, 300}};
  EXPECT_EQ(markerHitPart({100, 119}, marker, kTolerance, context), MarkerHitPart::badge);
  EXPECT_FALSE(markerHitPart({170, 109}, marker, kTolerance, context));
  // Typing is recognised by the marker's id in the context. From here the empty callout can be
  // hit, though the marker itself is unchanged.
  context.editingMarker = marker.id;
  EXPECT_EQ(markerHitPart({172, 109}, marker, kTolerance, context), MarkerHitPart::calloutText);
  // This point is 2 in from the callout's corner at end, inside the box but short of the text
  // area's inset of 12 and 7. The next one lies between the badge and the box, on the line joining
  // them.
  EXPECT_EQ(markerHitPart({136, 90}, marker, kTolerance, context), MarkerHitPart::callout);
  EXPECT_EQ(markerHitPart({122, 100}, marker, kTolerance, context), MarkerHitPart::connector);
}

} // namespace
} // namespace olvu::test
