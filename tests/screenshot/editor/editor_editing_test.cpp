/*
 * Checks how committed texts, markers and colour samples are opened, changed and moved again. The
 * editor's state reads a manual clock, so a test decides how much time lies between two clicks and
 * whether they count as a double click. Mouse events go to the canvas, typing goes to the text or
 * marker input, and the outcome is read from the annotations and the undo count in the state.
 * Positions of callouts and labels are asked from the hit test with the current annotation, as
 * they depend on its contents.
 */
#include "foundation/manual_clock.h"
#include "screenshot/editor/annotation_hit_test.h"
#include "screenshot/editor/editor_fixture.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace olvu::test {
namespace {

using namespace std::chrono_literals;

// Editing texts and marker callouts again, with time for double clicks in the test's hands.
class EditorEditing : public ::testing::TestWithParam<double> {
protected:
  // The state keeps a pointer to the clock, so this must happen before the first click is timed.
  EditorEditing() : f(GetParam()) { f.state().clock = &clock; }

  // A committed text annotation "hello" at (60, 60) (the tool stays text).
  EditorAnnotation typeText(const QString& text = QStringLiteral("hello")) {
    // Choosing the active tool again switches it off, so this helper needs the text tool to be off
    // when it is called.
    f.state().chooseTool(EditorTool::text);
    f.click({60, 60});
    QTest::keyClicks(&f.window->textInput(), text);
    QTest::keyClick(&f.window->textInput(), Qt::Key_Return, Qt::ControlModifier);
    return f.state().annotations.back();
  }

  // Declared before the fixture, so it is destroyed after the window that points to it.
  ManualClock clock;
  EditorFixture f;
};

TEST_P(EditorEditing, ADoubleClickOpensATextAgainAndTheCommitIsOneUndoStep) {
  const EditorAnnotation text = typeText();
  ASSERT_EQ(f.state().annotations.size(), 1);
  EXPECT_EQ(text.text, "hello");
  f.state().chooseTool(EditorTool::text); // the tool off again: clicks select
  ASSERT_EQ(f.state().tool, EditorTool::none);

  // Two clicks 0.4 s apart only select.
  const QPointF inside = text.start + QPointF(10, 20);
  f.click(inside);
  clock.advance(400ms);
  f.click(inside);
  EXPECT_EQ(f.state().selectedId, text.id);
  EXPECT_FALSE(f.state().textInsertionPoint);

  // Exactly 0.32 s after the previous click still counts as a double click, so the limit is
  // inclusive.
  clock.advance(320ms);
  f.click(inside);
  ASSERT_TRUE(f.state().textInsertionPoint);
  // Reopening puts the input back at the text's own start, remembers its id and turns the text
  // tool on again, although it was off.
  EXPECT_EQ(*f.state().textInsertionPoint, text.start);
  EXPECT_EQ(f.state().editingTextId, text.id);
  EXPECT_EQ(f.state().tool, EditorTool::text);
  EXPECT_EQ(f.window->textInput().toPlainText(), "hello");
  EXPECT_TRUE(f.window->textInput().isVisible());

  // Counted after the reopening, so the one step expected below comes from the commit.
  const qsizetype steps = f.state().history.undoCount();
  QTest::keyClicks(&f.window->textInput(), " world  ");
  QTest::keyClick(&f.window->textInput(), Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(f.state().annotations.size(), 1);
  EXPECT_EQ(f.state().annotations.front().id, text.id);
  // The typed characters go after the old text, and the two trailing spaces are trimmed on commit.
  // The id stays the same, so the annotation is replaced in place.
  EXPECT_EQ(f.state().annotations.front().text, "hello world");
  EXPECT_EQ(f.state().history.undoCount(), steps + 1);
  f.state().undo();
  EXPECT_EQ(f.state().annotations.front().text, "hello");
}

TEST_P(EditorEditing, EmptyingAReopenedTextKeepsItsOldText) {
  const EditorAnnotation text = typeText();
  // Opens the text directly, which spares the test the double click and its timing.
  f.state().beginTextEditing(text);
  f.window->textInput().clear();
  f.click({300, 250}); // far from the input: an empty draft is dropped
  EXPECT_FALSE(f.state().textInsertionPoint);
  ASSERT_EQ(f.state().annotations.size(), 1);
  EXPECT_EQ(f.state().annotations.front().text, "hello");
}

TEST_P(EditorEditing, AMarkerOpensItsCalloutAndASecondBadgeClickOpensItAgain) {
  f.state().chooseTool(EditorTool::marker);
  f.click({100, 100});
  ASSERT_EQ(f.state().annotations.size(), 1);
  const QUuid id = f.state().annotations.front().id;
  // Placing a marker commits it and opens its callout at once, so the marker exists before
  // anything is typed.
  EXPECT_EQ(f.state().editingMarkerId, id);
  QLineEdit& input = f.window->markerInput();
  ASSERT_TRUE(input.isVisible());
  QTest::keyClicks(&input, "Step one");
  // The callout's text reaches the annotation while it is typed, before Return.
  EXPECT_EQ(f.state().annotations.front().text, "Step one");
  QTest::keyClick(&input, Qt::Key_Return);
  EXPECT_FALSE(f.state().editingMarkerId);
  EXPECT_FALSE(input.isVisible());
  EXPECT_EQ(f.closes, 0); // Return ended the typing, not the editor

  // One click on the badge selects; a second within 0.32 s (a double click) opens the callout.
  f.click({100, 100});
  EXPECT_EQ(f.state().selectedId, id);
  // The clock has not moved since the marker was placed, so the placing click does not count as
  // the first half of a double click.
  EXPECT_FALSE(f.state().editingMarkerId);
  clock.advance(400ms);
  f.click({100, 100});
  EXPECT_FALSE(f.state().editingMarkerId);
  clock.advance(1s);
  f.doubleClick({100, 100});
  EXPECT_EQ(f.state().editingMarkerId, id);
  EXPECT_TRUE(input.isVisible());
  // The double click belongs to the badge and must not save the image.
  EXPECT_TRUE(f.saved.isEmpty());

  // A click outside the callout ends the typing; one click on its text opens it.
  f.click({60, 250});
  EXPECT_FALSE(f.state().editingMarkerId);
  const QRectF callout =
      AnnotationHitTest::markerCalloutRect(f.state().annotations.front(), f.state().hitContext());
  // A second of distance rules out a double click, so it is the single click on the text that
  // opens the callout.
  clock.advance(1s);
  f.click(callout.center());
  EXPECT_EQ(f.state().editingMarkerId, id);
}

TEST_P(EditorEditing, MarkersAndColourSamplesMoveByThePartTaken) {
  f.state().chooseTool(EditorTool::marker);
  f.click({100, 100});
  QTest::keyClicks(&f.window->markerInput(), "note");
  QTest::keyClick(&f.window->markerInput(), Qt::Key_Escape);
  // A copy, since every row below puts the marker back to this state.
  const EditorAnnotation marker = f.state().annotations.front();
  const QRectF callout = AnnotationHitTest::markerCalloutRect(marker, f.state().hitContext());

  // A marker has two parts that move apart from each other: the badge carries the start, the
  // callout box the end. The box is taken one point inside its left edge because its middle is
  // text, where a click opens the typing.
  struct Row {
    QPointF from;
    QPointF startMoves, endMoves;
  } rows[] = {
      {marker.start, {10, 20}, {}},                                      // badge
      {QPointF(callout.left() + 1, callout.center().y()), {}, {10, 20}}, // callout box edge
  };
  for (const Row& row : rows) {
    f.state().annotations = {marker};
    f.state().select(marker.id);
    // The direct reset above records nothing, and the count is taken after it, so the drag
    // accounts for the one new step.
    const qsizetype steps = f.state().history.undoCount();
    f.drag({row.from, row.from + QPointF(5, 10), row.from + QPointF(10, 20)});
    const EditorAnnotation& moved = f.state().annotations.front();
    EXPECT_EQ(moved.start, marker.start + row.startMoves);
    EXPECT_EQ(moved.end, marker.end + row.endMoves);
    EXPECT_EQ(f.state().history.undoCount(), steps + 1);
  }

  // Dragging the callout's own input by 3 points or more moves the callout and ends typing.
  f.state().annotations = {marker};
  f.state().beginMarkerEditing(marker);
  QLineEdit& input = f.window->markerInput();
  const QPoint grab = input.rect().center();
  QTest::mousePress(&input, Qt::LeftButton, {}, grab);
  // This move is about 1.4 points long, under the limit of 3, so the typing goes on.
  QTest::mouseMove(&input, grab + QPoint(1, 1));
  EXPECT_EQ(f.state().editingMarkerId, marker.id);
  // Built by hand to carry the held left button, which makes it a drag; its 30 points are well
  // past the limit.
  QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(30, 0)),
                   input.mapToGlobal(QPointF(grab + QPoint(30, 0))), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&input, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(grab + QPoint(30, 0)),
                      input.mapToGlobal(QPointF(grab + QPoint(30, 0))), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&input, &release);
  EXPECT_FALSE(f.state().editingMarkerId);
  EXPECT_EQ(f.state().annotations.front().start, marker.start);
  EXPECT_EQ(f.state().annotations.front().end, marker.end + QPointF(30, 0));

  // A colour sample: its label alone, or all of it from its connector.
  f.state().annotations.clear();
  f.state().chooseTool(EditorTool::colorSampler);
  f.click({80, 150});
  ASSERT_EQ(f.state().annotations.size(), 1);
  const EditorAnnotation sample = f.state().annotations.front();
  const QRectF label = AnnotationHitTest::colorControlRect(sample, f.state().hitContext());
  // The label is the end of a sample: dragging it 20 to the right leaves the sampled point where
  // it is.
  f.drag({label.center(), label.center() + QPointF(10, 0), label.center() + QPointF(20, 0)});
  EXPECT_EQ(f.state().annotations.front().start, sample.start);
  EXPECT_EQ(f.state().annotations.front().end, sample.end + QPointF(20, 0));
}

TEST_P(EditorEditing, TheColourSamplerLabelsTheCapturePixelAndShowsALoupe) {
  f.state().chooseTool(EditorTool::colorSampler);
  // Events sent directly do not bring the pointer over the widget, so the attribute behind
  // underMouse() is set by hand.
  f.window->canvas().setAttribute(Qt::WA_UnderMouse);
  QMouseEvent hover(QEvent::MouseMove, QPointF(100, 100), QPointF(100, 100), Qt::NoButton,
                    Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&f.canvas(), &hover);
  EXPECT_EQ(f.state().activeLoupePoint(), QPointF(100, 100));
  EXPECT_EQ(f.canvas().cursor().pixmap().size(), QSize(1, 1)); // only the loupe shows

  // Near the crop's right edge the label goes to the left of the sample.
  f.click({230, 100});
  ASSERT_EQ(f.state().annotations.size(), 1);
  const EditorAnnotation& a = f.state().annotations.front();
  // At scale 1 this pixel is (230, 100, 40), which gives the text #E66428; at scale 2 it is (204,
  // 200, 40), which gives #CCC828.
  const QRgb pixel = f.capturePixel({230, 100});
  EXPECT_EQ(a.tool, EditorTool::colorSampler);
  EXPECT_EQ(a.text, QString::asprintf("#%02X%02X%02X", qRed(pixel), qGreen(pixel), qBlue(pixel)));
  EXPECT_EQ(a.color, QColor(pixel));
  // The crop ends at x = 240, only 10 points from the sample, so the label's position must lie
  // left of 158.
  EXPECT_LT(a.end.x(), 230 - 72);
  EXPECT_EQ(f.state().tool, EditorTool::none);
  EXPECT_FALSE(f.state().activeLoupePoint());
}

INSTANTIATE_TEST_SUITE_P(Scales, EditorEditing, ::testing::Values(1.0, 2.0));

} // namespace
} // namespace olvu::test
