/*
 * Drives an editor window with synthetic mouse and key events, then checks the annotations, undo
 * history, crop and rendered pixels that result. A test builds a fixture at the scale given by the
 * parameter, chooses a tool on the state and sends press, move and release events in editor
 * points. The window handles them at once, so the state can be read back on the next line. Pixel
 * checks go through the renderer or a grab of the canvas and rely on the fixture's pattern, whose
 * colours follow from the position. The suite runs at scales 1 and 2, so an expectation in points
 * must hold unchanged at both.
 */
#include "screenshot/editor/editor_fixture.h"
#include "screenshot/editor/editor_render.h"
#include "support/wait_until.h"

#include <QTest>

#include <gtest/gtest.h>

namespace olvu::test {
namespace {

class EditorDrawing : public ::testing::TestWithParam<double> {};

QImage render(EditorFixture& f) {
  return renderImageWithAnnotations(
      {f.window->state().image(), f.state().crop, f.state().annotations});
}

// The limits separate the red strokes from the pattern, whose own red can also pass 200. At scale
// 2 that happens from x = 101 to 127 points, so a test that counts red pixels must pick rows where
// the pattern's green is 120 or more.
bool isRed(QRgb c) {
  return qRed(c) > 200 && qGreen(c) < 120 && qBlue(c) < 120;
}

TEST_P(EditorDrawing, EveryDragToolCommitsOneSelectedAnnotation) {
  struct Row {
    EditorTool tool;
    // The first point is pressed and the last one released; the points between give the freehand
    // and curved tools a bend to record.
    QList<QPointF> path;
  } rows[] = {
      {EditorTool::rectangle, {{60, 60}, {100, 90}, {140, 120}}},
      {EditorTool::circle, {{60, 60}, {140, 120}}},
      {EditorTool::arrow, {{60, 60}, {140, 120}}},
      {EditorTool::curvedArrow, {{60, 60}, {80, 90}, {110, 100}, {140, 120}}},
      {EditorTool::pencil, {{60, 60}, {70, 64}, {90, 80}, {140, 120}}},
      {EditorTool::ruler, {{60, 60}, {140, 120}}},
      {EditorTool::mosaic, {{60, 60}, {140, 120}}},
      {EditorTool::magnifier, {{60, 60}, {140, 120}}},
  };
  for (const Row& row : rows) {
    // A new window for every row starts with an empty history, so the undo count of 1 belongs to
    // this drag alone.
    EditorFixture f(GetParam());
    f.state().chooseTool(row.tool);
    f.drag(row.path);
    ASSERT_EQ(f.state().annotations.size(), 1) << int(row.tool);
    // This refers into the list, so it must not be read after undo() below takes the entry out.
    const EditorAnnotation& a = f.state().annotations.front();
    EXPECT_EQ(a.tool, row.tool);
    EXPECT_EQ(a.start, QPointF(60, 60));
    EXPECT_EQ(f.state().selectedId, a.id);
    EXPECT_EQ(f.state().history.undoCount(), 1);
    // A ruler is drawn with its own choice of the tool; the others stay.
    EXPECT_EQ(f.state().tool, row.tool == EditorTool::ruler ? EditorTool::none : row.tool);
    f.state().undo();
    EXPECT_TRUE(f.state().annotations.isEmpty());
  }
}

TEST_P(EditorDrawing, ShortDragsAreClicksAndShiftSquares) {
  EditorFixture f(GetParam());
  f.state().chooseTool(EditorTool::arrow);
  // 3.9 points of travel leave nothing behind while exactly 4 make an arrow, so the limit lies
  // above 3.9 and at most at 4.
  f.drag({{60, 60}, {63.9, 60}});
  EXPECT_TRUE(f.state().annotations.isEmpty());
  f.drag({{60, 60}, {64, 60}});
  EXPECT_EQ(f.state().annotations.size(), 1);
  // A click on the arrow selects it; a click on empty canvas clears the selection.
  f.click({150, 150});
  EXPECT_FALSE(f.state().selectedId);
  // The arrow runs from (60, 60) to (64, 60), so this point is on its line. The arrow tool is
  // still chosen here: a click selects even while a drawing tool is active.
  f.click({62, 60});
  EXPECT_EQ(f.state().selectedId, f.state().annotations.front().id);

  f.state().chooseTool(EditorTool::rectangle);
  f.drag({{100, 100}, {130, 90}}, Qt::ShiftModifier);
  ASSERT_EQ(f.state().annotations.size(), 2);
  // The drag is 30 across and 10 up. The longer side sets both and the directions stay, so the end
  // is (100 + 30, 100 - 30).
  EXPECT_EQ(f.state().annotations.back().end, QPointF(130, 70));
  // A press outside the crop draws nothing.
  f.drag({{10, 10}, {100, 100}});
  // The crop starts at (40, 30). The press decides, even though this drag ends inside the crop.
  EXPECT_EQ(f.state().annotations.size(), 2);

  // With Shift held from the press, a pencil stroke stores exactly its two ends.
  f.state().chooseTool(EditorTool::pencil);
  f.drag({{60, 100}, {80, 130}, {100, 104}}, Qt::ShiftModifier);
  ASSERT_EQ(f.state().annotations.size(), 3);
  EXPECT_EQ(f.state().annotations.back().points.size(), 2);
}

// Start and end coincide here, so judging the drag by the distance between its ends would take it
// for a click. The path itself is 2 + 2 + 2.83 = 6.83 points long, and that keeps it.
TEST_P(EditorDrawing, APencilLoopEndingAtItsStartIsKept) {
  EditorFixture f(GetParam());
  f.state().chooseTool(EditorTool::pencil);
  f.drag({{100, 100}, {102, 100}, {102, 102}, {100, 100}});
  ASSERT_EQ(f.state().annotations.size(), 1);
  EXPECT_EQ(f.state().annotations.front().points.size(), 4);
}

TEST_P(EditorDrawing, SelectMoveAndResizeAreOneUndoStepEach) {
  EditorFixture f(GetParam());
  f.state().chooseTool(EditorTool::rectangle);
  f.drag({{60, 60}, {140, 120}});
  f.state().chooseTool(EditorTool::rectangle); // off again: no tool
  ASSERT_EQ(f.state().tool, EditorTool::none);
  // A copy, because the list entry is changed below and compared with this earlier value twice.
  const EditorAnnotation drawn = f.state().annotations.front();
  // The middle of an outline is not on it: nothing is picked or moved.
  f.drag({{100, 90}, {110, 90}});
  // This drag must not reach the history either: the count of 2 further down leaves room only for
  // the drawing and the move.
  EXPECT_EQ(f.state().annotations.front(), drawn);
  EXPECT_FALSE(f.state().selectedId);
  // A drag on its edge moves it by the drag.
  f.drag({{60, 90}, {70, 95}, {80, 100}});
  // The drag totals (20, 10), so the start goes from (60, 60) to (80, 70) and the end from (140,
  // 120) to (160, 130), which is where the handle is grabbed later. The stop at (70, 95) adds no
  // undo step of its own.
  EXPECT_EQ(f.state().annotations.front().start, QPointF(80, 70));
  EXPECT_EQ(f.state().history.undoCount(), 2);
  // A click that does not move records nothing.
  f.click({80, 100});
  EXPECT_EQ(f.state().history.undoCount(), 2);
  // The bottom-right handle stretches it.
  f.drag({{160, 130}, {180, 150}});
  EXPECT_EQ(f.state().annotations.front().end, QPointF(180, 150));
  EXPECT_EQ(f.state().history.undoCount(), 3);
  // The two undos take back the stretch and then the move; the redo after them brings back the
  // move alone.
  f.state().undo();
  f.state().undo();
  EXPECT_EQ(f.state().annotations.front(), drawn);
  f.state().redo();
  EXPECT_EQ(f.state().annotations.front().start, QPointF(80, 70));
  // Delete removes the selection as one step.
  f.state().select(drawn.id);
  QTest::keyClick(f.window, Qt::Key_Delete);
  EXPECT_TRUE(f.state().annotations.isEmpty());
  // Two undos and one redo left the drawing and the move to undo, so the deletion makes three.
  EXPECT_EQ(f.state().history.undoCount(), 3);
  QTest::keyClick(f.window, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(f.state().annotations.size(), 1);
}

TEST_P(EditorDrawing, TheCropMovesAndResizesByItsHandles) {
  EditorFixture f(GetParam());
  EXPECT_EQ(f.state().crop, QRectF(40, 30, 200, 150));
  // The right edge is at 40 + 200 = 240 and its middle at 30 + 75 = 105, so the press lands on the
  // right handle and widens the crop by 60.
  f.drag({{240, 105}, {300, 105}});
  EXPECT_EQ(f.state().crop, QRectF(40, 30, 260, 150));
  // The left edge stops at the image; the right edge stays.
  f.drag({{40, 105}, {-100, 105}});
  EXPECT_EQ(f.state().crop, QRectF(0, 30, 300, 150));
  f.drag({{100, 100}, {150, 300}});
  // With no tool and nothing drawn, a drag inside the crop moves it by (50, 200). The height of
  // 150 in an image of 300 allows a top of at most 150, so y stops there instead of reaching 230.
  EXPECT_EQ(f.state().crop, QRectF(50, 150, 300, 150));
  EXPECT_EQ(f.state().history.undoCount(), 3);
  f.state().undo();
  EXPECT_EQ(f.state().crop, QRectF(0, 30, 300, 150));
}

TEST_P(EditorDrawing, OneClickPlacesANumberedMarker) {
  EditorFixture f(GetParam());
  f.state().chooseTool(EditorTool::marker);
  f.click({100, 100});
  ASSERT_EQ(f.state().annotations.size(), 1);
  EXPECT_EQ(f.state().annotations.front().tool, EditorTool::marker);
  // For a marker, the end holds the callout's origin, here 34 right of the badge and 12 above it.
  EXPECT_EQ(f.state().annotations.front().end, QPointF(134, 88));
  EXPECT_EQ(f.state().tool, EditorTool::none);
  const QImage out = render(f);
  // One pixel is sampled per point. At scale 2 the pattern's green runs from 170 to 228 in these
  // rows, so the bare capture adds nothing to the count.
  int red = 0;
  for (int y = 85; y < 115; ++y)
    for (int x = 85; x < 115; ++x)
      red += isRed(f.pixelAt(out, {double(x), double(y)}));
  EXPECT_GT(red, 10);
}

TEST_P(EditorDrawing, TheSaveImageIsTheCropWithEachToolPainted) {
  const double s = GetParam();
  EditorFixture f(s);
  f.state().chooseTool(EditorTool::rectangle);
  f.drag({{60, 60}, {140, 120}});
  QImage out = render(f);
  EXPECT_EQ(out.size(), QSize(int(200 * s), int(150 * s)));
  EXPECT_EQ(out.devicePixelRatio(), s);
  EXPECT_TRUE(isRed(f.pixelAt(out, {60, 90})));
  // The first point is inside the outline and the second outside it. Both must equal the capture
  // exactly, so the outline has no fill and the crop is copied without resampling.
  EXPECT_EQ(f.pixelAt(out, {100, 90}), f.capturePixel({100, 90}));
  EXPECT_EQ(f.pixelAt(out, {45, 35}), f.capturePixel({45, 35}));

  // A mosaic of 40 x 200 points uses blocks of 10 device pixels, one of 200 x 300 of 25.
  EditorFixture m(s);
  // With the crop at the image's corner, output pixels and image pixels have the same coordinates.
  // Setting the state directly also leaves the history alone.
  m.state().crop = QRectF(0, 0, 400, 300);
  m.state().annotations = {
      EditorAnnotation{
          .id = QUuid::createUuid(), .tool = EditorTool::mosaic, .start = {0, 0}, .end = {40, 200}},
      EditorAnnotation{.id = QUuid::createUuid(),
                       .tool = EditorTool::mosaic,
                       .start = {100, 0},
                       .end = {300, 300}}};
  out = render(m);
  EXPECT_EQ(out.pixel(0, 0), out.pixel(9, 9));
  EXPECT_NE(out.pixel(0, 0), out.pixel(10, 0));
  // The mosaic's left edge moves with the scale but the block does not: pixels 0 to 24 from that
  // edge share a colour and pixel 25 starts the next block, at scale 2 as well.
  EXPECT_EQ(out.pixel(int(100 * s), 0), out.pixel(int(100 * s) + 24, 24));
  EXPECT_NE(out.pixel(int(100 * s), 0), out.pixel(int(100 * s) + 25, 0));
}

TEST_P(EditorDrawing, AMagnifierEnlargesTheCaptureWithEarlierMosaicsApplied) {
  const double s = GetParam();
  EditorFixture f(s);
  f.state().crop = QRectF(0, 0, 400, 300);
  const EditorAnnotation magnifier{.id = QUuid::createUuid(),
                                   .tool = EditorTool::magnifier,
                                   .start = {100, 100},
                                   .end = {200, 200},
                                   .color = Qt::red,
                                   .lineWidth = 3,
                                   .magnification = 2};
  f.state().annotations = {magnifier};
  QImage out = render(f);
  // The centre stays; 20 points right of it shows what lies 10 points right of it.
  EXPECT_NEAR(qRed(out.pixel(int(150 * s), int(150 * s))), qRed(f.capturePixel({150, 150})), 3);
  EXPECT_NEAR(qGreen(out.pixel(int(150 * s), int(150 * s))), qGreen(f.capturePixel({150, 150})), 3);
  // At scale 1 the magnified red is about 160, where the plain capture would have 170, so a
  // tolerance of 3 absorbs interpolation and still tells the two apart.
  const QRgb enlarged = out.pixel(int(170 * s), int(150 * s));
  EXPECT_NEAR(qRed(enlarged), qRed(f.capturePixel({160, 150})), 3);

  // A mosaic listed before it stays redacted inside the magnifier.
  const EditorAnnotation mosaic{.id = QUuid::createUuid(),
                                .tool = EditorTool::mosaic,
                                .start = {100, 100},
                                .end = {200, 200}};
  f.state().annotations = {mosaic, magnifier};
  out = render(f);
  // The mosaic rendered alone serves as the reference. A block is one flat colour, so enlarging it
  // keeps the value and the comparison can be exact, unlike the ones above.
  const QImage blocks =
      renderImageWithAnnotations({f.window->state().image(), f.state().crop, {mosaic}});
  EXPECT_EQ(out.pixel(int(150 * s), int(150 * s)), blocks.pixel(int(150 * s), int(150 * s)));
  EXPECT_NE(out.pixel(int(150 * s), int(150 * s)), f.capturePixel({150, 150}));
}

TEST_P(EditorDrawing, PendingTextIsCommittedIntoTheSavedImage) {
  EditorFixture f(GetParam());
  f.state().chooseTool(EditorTool::text);
  f.click({60, 60});
  ASSERT_TRUE(f.state().textInsertionPoint);
  EXPECT_TRUE(f.window->textInput().isVisible());
  QTest::keyClicks(&f.window->textInput(), "Hi there");
  EXPECT_EQ(f.state().textDraft, "Hi there");
  // The draft is still open at this moment, so confirming has to commit it before the image is
  // rendered.
  f.window->runAction(EditorToolbarAction::confirm);
  // The saved image may arrive after runAction() returns, so the test waits for the callback
  // before it reads the list.
  ASSERT_TRUE(waitUntil([&] { return f.saved.size() == 1; }));
  EXPECT_EQ(f.closes, 1);
  const QImage& out = f.saved.front();
  // The bare pattern cannot count here: at scale 1 its red is at most 139, and at scale 2 its
  // green is at least 120.
  int red = 0;
  for (int y = 60; y < 100; ++y)
    for (int x = 60; x < 140; ++x)
      red += isRed(f.pixelAt(out, {double(x), double(y)}));
  EXPECT_GT(red, 20);
}

TEST_P(EditorDrawing, OneSliderDragIsOneUndoStep) {
  EditorFixture f(GetParam());
  f.state().chooseTool(EditorTool::rectangle);
  f.drag({{60, 60}, {140, 120}});
  EditorToolbar& bar = f.window->toolbar();
  ASSERT_TRUE(f.state().showsStyleRow());
  const QRect slider = bar.sliderRect();
  // The fixture's own send() targets the canvas, so the toolbar gets its events from here, in its
  // own coordinates.
  auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
    QMouseEvent e(type, p, bar.mapToGlobal(p), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&bar, &e);
  };
  send(QEvent::MouseButtonPress, {slider.left() + 10, slider.center().y()}, Qt::LeftButton);
  send(QEvent::MouseMove, {slider.center().x(), slider.center().y()}, Qt::LeftButton);
  // The release is 5 points beyond the slider's end and still belongs to the drag. With the
  // drawing as the first step, a count of 2 means that press, move and release were recorded
  // together.
  send(QEvent::MouseButtonRelease, {slider.right() + 5, slider.center().y()}, Qt::NoButton);
  EXPECT_DOUBLE_EQ(f.state().annotations.front().lineWidth, 8);
  EXPECT_EQ(f.state().history.undoCount(), 2);
  // A colour chosen with the annotation selected recolours it as one step.
  send(QEvent::MouseButtonPress, bar.swatchRect(5).center(), Qt::LeftButton);
  // The press alone applies the colour; no release is sent.
  EXPECT_EQ(f.state().annotations.front().color, QColor(0, 122, 255));
  EXPECT_EQ(f.state().history.undoCount(), 3);
}

TEST_P(EditorDrawing, EmojiFromThePickerSitInTheMiddleOfTheCrop) {
  EditorFixture f(GetParam());
  EXPECT_EQ(editorEmojiPalette().size(), 60);
  EXPECT_EQ(editorEmojiPalette()[30], QStringLiteral("✌️"));
  EditorToolbar& bar = f.window->toolbar();
  auto press = [&](QPoint p) {
    QMouseEvent e(QEvent::MouseButtonPress, p, bar.mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(&bar, &e);
  };
  press(bar.toolRect(EditorTool::emoji).center());
  ASSERT_TRUE(f.state().emojiPickerOpen);
  // Opening the picker does not make emoji the active tool.
  EXPECT_EQ(f.state().tool, EditorTool::none);
  press(bar.emojiRect(7).center());
  EXPECT_FALSE(f.state().emojiPickerOpen);
  ASSERT_EQ(f.state().annotations.size(), 1);
  // The crop's centre is (40 + 100, 30 + 75) = (140, 105), and half of 64 taken off both gives the
  // corner (108, 73). The reference is last used before insertEmoji() below, because growing the
  // list may move its entries.
  const EditorAnnotation& a = f.state().annotations.front();
  EXPECT_EQ(a.text, QStringLiteral("😍"));
  // 200 x 150 crop: 0.24 of 150 is 36, raised to 64, centred on the crop.
  EXPECT_EQ(QRectF(a.start, a.end), QRectF(108, 73, 64, 64));
  EXPECT_EQ(f.state().selectedId, a.id);
  // 400 x 300 gives 72; 1000 x 800 would give 120 (the image is only 400 x 300 here).
  f.state().crop = QRectF(0, 0, 400, 300);
  f.state().insertEmoji(QStringLiteral("🔥"));
  // An emoji keeps its side length in lineWidth: 0.24 of the crop's height of 300 is 72.
  EXPECT_EQ(f.state().annotations.back().lineWidth, 72);
  EXPECT_EQ(f.state().history.undoCount(), 2);
}

TEST_P(EditorDrawing, TheCanvasShowsCommittedStrokesInTheirColour) {
  EditorFixture f(GetParam());
  f.state().chooseTool(EditorTool::rectangle);
  f.drag({{60, 60}, {140, 120}});
  f.state().chooseTool(EditorTool::pencil);
  f.drag({{60, 150}, {100, 150}, {140, 150}});
  // Without a selection, no handles or selection marks can cover the sampled points.
  f.state().select(std::nullopt);
  f.state().notify();
  const QImage shown = f.canvas().grab().toImage();
  // The grab has the pixel ratio of the widget, which need not be the fixture's scale, so points
  // are converted with this value.
  const double r = shown.devicePixelRatio();
  for (const QPointF p : {QPointF(60, 90), QPointF(100, 150)})
    EXPECT_TRUE(isRed(shown.pixel(int(p.x() * r), int(p.y() * r))))
        << p.x() << "," << p.y() << " " << std::hex << shown.pixel(int(p.x() * r), int(p.y() * r));
}

INSTANTIATE_TEST_SUITE_P(Scales, EditorDrawing, ::testing::Values(1.0, 2.0));

} // namespace
} // namespace olvu::test
