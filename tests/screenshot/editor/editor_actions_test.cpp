/*
 * Runs the editor's finishing actions from toolbar, keyboard and mouse, and checks what is saved,
 * pinned or passed on, and how often the editor closes. Rendering and closing may end on a later
 * turn of the event loop, so tests wait for a result before checking it, and let the loop run a
 * little longer where nothing should follow. The remaining tests cover typed crop sizes, the
 * naming of saved files and the toolbar's hint.
 */
#include "screenshot/editor/editor_fixture.h"
#include "screenshot/editor/editor_size_bar.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace olvu::test {
namespace {

TEST(EditorActions, ConfirmSavesOnceAndClosesOnce) {
  EditorFixture f(2);
  f.window->runAction(EditorToolbarAction::confirm);
  // A second finishing action while the first renders is ignored.
  f.window->runAction(EditorToolbarAction::pin);
  QTest::keyClick(f.window, Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return f.closes == 1; }));
  // Gives a second save or close time to show up; checking at once would miss a late one.
  waitUntil([] { return false; }, std::chrono::milliseconds(50));
  ASSERT_EQ(f.saved.size(), 1);
  EXPECT_TRUE(f.pinned.isEmpty());
  // The crop is 200 x 150 points, rendered at scale 2.
  EXPECT_EQ(f.saved.front().size(), QSize(400, 300));
  EXPECT_EQ(f.closes, 1);
  // The fixture's pointer turns null when the window is deleted, so this checks that the editor is
  // gone and not merely hidden.
  EXPECT_FALSE(f.window);
}

TEST(EditorActions, EscClosesWithNothingSaved) {
  EditorFixture f;
  QTest::keyClick(f.window, Qt::Key_Escape);
  ASSERT_TRUE(waitUntil([&] { return !f.window; }));
  EXPECT_EQ(f.closes, 1);
  EXPECT_TRUE(f.saved.isEmpty());
}

TEST(EditorActions, EscWhileTypingCancelsOnlyTheText) {
  EditorFixture f;
  f.state().chooseTool(EditorTool::text);
  f.click({60, 60});
  QTest::keyClicks(&f.window->textInput(), "abc");
  QTest::keyClick(&f.window->textInput(), Qt::Key_Escape);
  // The first Esc ends the typing and drops "abc" without making an annotation; the editor itself
  // stays open.
  EXPECT_FALSE(f.state().textInsertionPoint);
  EXPECT_TRUE(f.state().annotations.isEmpty());
  EXPECT_EQ(f.closes, 0);
}

TEST(EditorActions, DoubleClickInsideTheCropSavesButNotOnAnAnnotation) {
  EditorFixture f;
  f.state().chooseTool(EditorTool::rectangle);
  f.drag({{60, 60}, {140, 120}});
  f.state().chooseTool(EditorTool::rectangle);
  // On the left edge of the rectangle just drawn, which runs from (60, 60) to (140, 120).
  f.doubleClick({60, 90});
  waitUntil([] { return false; }, std::chrono::milliseconds(30));
  EXPECT_TRUE(f.saved.isEmpty());
  // Clear of the rectangle but within the crop, which spans x 40 to 240 and y 30 to 180.
  f.doubleClick({200, 160});
  ASSERT_TRUE(waitUntil([&] { return f.saved.size() == 1; }));
}

TEST(EditorActions, PinPassesTheGlobalFrameAndPixelSize) {
  EditorFixture f(2);
  f.window->runAction(EditorToolbarAction::pin);
  ASSERT_TRUE(waitUntil([&] { return f.pinned.size() == 1; }));
  // The crop 30 pt below the display's top, in the y-up screen space.
  EXPECT_EQ(f.pinFrame, QRectF(40, 300 - 30 - 150, 200, 150));
  EXPECT_EQ(f.pinPixelSize, QSize(400, 300));
  EXPECT_EQ(f.closes, 1);
}

TEST(EditorActions, OcrAndLongScreenshotRunAfterTheClose) {
  EditorFixture f;
  f.window->runAction(EditorToolbarAction::ocr);
  ASSERT_TRUE(waitUntil([&] { return f.savedForOCR.size() == 1; }));
  // The close count as it stood when the OCR request came in, which proves the order and not just
  // that both happened.
  EXPECT_EQ(f.closesBeforeOCR, 1);

  EditorFixture g;
  g.window->runAction(EditorToolbarAction::longScreenshot);
  // No waiting here: the close happens inside runAction, while the long screenshot starts on a
  // later turn, once the editor is out of the way.
  EXPECT_EQ(g.closes, 1);
  EXPECT_TRUE(g.longScreenshots.isEmpty());
  ASSERT_TRUE(waitUntil([&] { return g.longScreenshots.size() == 1; }));
  EXPECT_EQ(g.closesBeforeLongScreenshot, 1);
  EXPECT_EQ(g.longScreenshots.front(), QRectF(40, 30, 200, 150));
}

TEST(EditorActions, DownloadCancelAndFailureKeepTheEditor) {
  TempDir dir;
  EditorFixture f;
  bool hiddenDuringDialog = false;
  // Runs while the save dialog is up, the only time the editor's hidden state can be seen.
  f.dialogs.duringDialog = [&] { hiddenDuringDialog = !f.window->isVisible(); };
  f.window->runAction(EditorToolbarAction::download);
  // No answer has been set, so the dialog counts as cancelled.
  ASSERT_TRUE(waitUntil([&] { return f.dialogs.saveRequests.size() == 1; }));
  EXPECT_TRUE(hiddenDuringDialog);
  EXPECT_TRUE(f.dialogs.saveRequests.front().suggestedName.startsWith("Notes_"));
  EXPECT_TRUE(f.dialogs.saveRequests.front().suggestedName.endsWith(".png"));
  EXPECT_TRUE(f.window->isVisible());
  // The finishing state has to be cleared after a cancel, or the next download would be ignored
  // like any second action.
  EXPECT_FALSE(f.window->isFinishing());
  EXPECT_EQ(f.closes, 0);

  // A folder that does not exist: the error shows and the editor comes back.
  f.dialogs.answer = dir.file("missing/shot.png");
  f.window->runAction(EditorToolbarAction::download);
  ASSERT_TRUE(waitUntil([&] { return f.dialogs.alerts.size() == 1; }));
  ASSERT_TRUE(waitUntil([&] { return f.window->isVisible() && !f.window->isFinishing(); }));
  EXPECT_EQ(f.closes, 0);

  // A name ending in .jpg is written as .png; the editor then closes.
  f.dialogs.answer = dir.file("shot.jpg");
  f.window->runAction(EditorToolbarAction::download);
  ASSERT_TRUE(waitUntil([&] { return f.closes == 1; }));
  QImage written(dir.file("shot.png"));
  EXPECT_EQ(written.size(), QSize(200, 150));
  EXPECT_FALSE(QFile::exists(dir.file("shot.jpg")));
}

TEST(EditorActions, DownloadDoesNotReplaceARenamedFileWithoutAsking) {
  TempDir dir;
  const QString existing = dir.write("shot.png", "keep");
  EditorFixture f;
  // The name becomes shot.png, which is not the one chosen in the save dialog, so the editor has
  // to ask about the existing file itself.
  f.dialogs.answer = dir.file("shot.jpeg");
  // The second choice declines the replacement, so the file keeps its content and the editor stays
  // open.
  f.dialogs.alertAnswer = ModalDialogs::AlertChoice::second;
  f.window->runAction(EditorToolbarAction::download);
  ASSERT_TRUE(waitUntil([&] { return f.dialogs.alerts.size() == 1; }));
  ASSERT_TRUE(waitUntil([&] { return !f.window->isFinishing(); }));
  QFile file(existing);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "keep");
  EXPECT_EQ(f.closes, 0);
  // An existing png ending keeps its case, a missing one is added, and only the last suffix is
  // replaced.
  EXPECT_EQ(ScreenshotEditorWindow::pngPath("/a/b.PNG"), "/a/b.PNG");
  EXPECT_EQ(ScreenshotEditorWindow::pngPath("/a/b"), "/a/b.png");
  EXPECT_EQ(ScreenshotEditorWindow::pngPath("/a/b.x.jpg"), "/a/b.x.png");
  EXPECT_EQ(ScreenshotEditorWindow::timestampedPNGFilename(
                std::nullopt, QDateTime(QDate(2025, 3, 5), QTime(14, 3, 9))),
            "Screenshot_20250305140309.png");
}

TEST(EditorActions, TypedSizesResizeTheCropAsOneUndoStep) {
  EditorFixture f(2);
  EditorSizeBar& bar = f.window->sizeBar();
  bar.beginEditing();
  // The fields show pixels: 200 x 150 points at scale 2.
  EXPECT_EQ(bar.widthField().text(), "400");
  EXPECT_EQ(bar.heightField().text(), "300");
  bar.widthField().setText(" 1000 ");
  // Not a valid number, so the height stays at 150 points, while the spaces around 1000 are
  // accepted.
  bar.heightField().setText("6,40");
  QTest::keyClick(&bar.widthField(), Qt::Key_Return);
  EXPECT_FALSE(f.state().sizeEditorOpen);
  // 500 points is wider than the 400-point image: as wide as the image, pushed to x 0.
  EXPECT_EQ(f.state().crop, QRectF(0, 30, 400, 150));
  EXPECT_EQ(f.state().history.undoCount(), 1);
  EXPECT_TRUE(f.saved.isEmpty()); // the Return did not also save
  // The size it already has records nothing; Esc closes the editor only.
  bar.beginEditing();
  QTest::keyClick(&bar.heightField(), Qt::Key_Return);
  EXPECT_EQ(f.state().history.undoCount(), 1);
  bar.beginEditing();
  QTest::keyClick(&bar.heightField(), Qt::Key_Escape);
  EXPECT_FALSE(f.state().sizeEditorOpen);
  EXPECT_EQ(f.closes, 0);
  // 100 pixels at scale 2 give the 80-point minimum.
  f.state().commitManualSelectionSize("100", "");
  EXPECT_EQ(f.state().crop.width(), 80);
  // A single undo takes back just the last commit; the unchanged and cancelled edits before it
  // left no steps in between.
  f.state().undo();
  EXPECT_EQ(f.state().crop, QRectF(0, 30, 400, 150));
}

} // namespace
} // namespace olvu::test

namespace olvu::test {
namespace {

TEST(EditorActions, AButtonsHintShowsUnderTheMainBarWithNoStyleRowOpen) {
  EditorFixture f;
  // With no style row there is the least space below the buttons, which is where a hint could be
  // cut off.
  ASSERT_FALSE(f.state().showsStyleRow());
  EditorToolbar& bar = f.window->toolbar();
  const QPoint button = bar.toolRect(EditorTool::rectangle).center();
  // Sent straight to the bar with no button held, so the test does not depend on where the real
  // pointer is.
  QMouseEvent move(QEvent::MouseMove, button, bar.mapToGlobal(button), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&bar, &move);
  // The hint need not appear during the event itself, so the test waits for its text.
  ASSERT_TRUE(waitUntil([&] { return !bar.shownTooltip().isEmpty(); }));
  const QWidget& hint = bar.tooltip();
  ASSERT_TRUE(hint.isVisible());
  // Seen whole, below the bar and centred on the button, not cut off by the bar's own edge.
  EXPECT_EQ(hint.visibleRegion().boundingRect(), hint.rect());
  // Bar and hint positions are brought into the window's coordinates, as they can only be compared
  // in a shared space.
  const QRect inWindow(hint.mapTo(f.window.data(), QPoint(0, 0)), hint.size());
  EXPECT_GE(inWindow.top(), bar.mapTo(f.window.data(), QPoint(0, 57)).y());
  EXPECT_NEAR(inWindow.center().x(), bar.mapTo(f.window.data(), button).x(), 2);
  // Saves a picture for looking at by eye only when this variable names a folder; the checks do
  // not depend on it.
  const QString shots = qEnvironmentVariable("OLVU_LONGSHOT_SCREENSHOT_DIR");
  if (!shots.isEmpty()) f.window->grab().save(shots + "/toolbar-hint.png");
}

} // namespace
} // namespace olvu::test
