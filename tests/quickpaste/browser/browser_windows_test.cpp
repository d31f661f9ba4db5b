/*
 * Drives the fullscreen browser, its grid, the preview window, the highlight switch and the card
 * drag payload, with fake displays and a hand-advanced clock in place of the desktop. Browser
 * tests show cards through BrowserFixture, send keys or clicks, and then read what the fixture
 * recorded; PreviewFixture plays the same part for the preview window. The drag's hide and the
 * window's release are checked one millisecond before their limit and again at it. Tables that use
 * a fixture build a new one for each row, so no row inherits another's selection, counts or time.
 */
#include "browser_window_fixture.h"
#include "foundation/manual_clock.h"
#include "foundation/worker_pool.h"
#include "platform/fake/fake_panel_window_system.h"
#include "platform/fake/fake_screens.h"
#include "quickpaste/browser/quick_paste_card_drag_payload.h"
#include "quickpaste/browser/quick_paste_fullscreen_browser_window.h"
#include "quickpaste/browser/quick_paste_preview_window.h"
#include "quickpaste/panel/keyable_panel.h"
#include "quickpaste/panel/quick_paste_panel.h"
#include "quickpaste/preview/preview_syntax_highlight_switch.h"
#include "quickpaste/preview/quick_paste_image_preview_view.h"
#include "support/pages_pdf.h"
#include "support/solid_image.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace olvu {
namespace {

using namespace std::chrono_literals;

using test::BrowserFixture;
using test::display;
using test::press;
using test::snapshots;

TEST(QuickPasteFullscreenBrowserWindow, CoversItsDisplayAndSwallowsEveryKey) {
  BrowserFixture f;
  const QList<QuickPasteItemSnapshot> cards = snapshots(3);
  // Display 2 is not the primary one, so landing on it shows that the requested display was used
  // and not a fallback to the primary.
  f.show(cards, display(2, {1440, 0, 1280, 800}, false));
  ASSERT_TRUE(f.window->isVisible());
  EXPECT_EQ(f.window->panel()->windowState(), Qt::WindowFullScreen);
  EXPECT_EQ(f.window->screen()->id, 2u);
  EXPECT_TRUE(f.windows.keptAbove);
  EXPECT_EQ(f.cameIntoView.size(), 3) << "every card coming into view asks for more";

  // A key counts as handled even when it has no visible effect: the letter changes nothing checked
  // here, and Return without a selected card reaches no paste and leaves the browser open.
  EXPECT_TRUE(press(*f.window, Qt::Key_A, QStringLiteral("a")));
  EXPECT_TRUE(press(*f.window, Qt::Key_Return)) << "no selection: nothing to paste";
  EXPECT_TRUE(f.pasted.isEmpty());
  EXPECT_TRUE(f.window->isVisible());

  EXPECT_TRUE(press(*f.window, Qt::Key_Escape));
  EXPECT_FALSE(f.window->isVisible());
  // The close action has already run when the key call returns; no event loop turn is needed in
  // between.
  EXPECT_EQ(f.closes, 1);
  f.window->hide(true);
  EXPECT_EQ(f.closes, 1) << "a hide alone never calls the close action";
}

// The rows cross the paste's outcome with the gesture that asks for it. The fixture answers the
// paste at once here, so visibility and the close count can be read right after the gesture.
TEST(QuickPasteFullscreenBrowserWindow, APasteClosesOnlyWhenItWentThrough) {
  struct Case {
    const char* name;
    bool succeeds;
    bool byDoubleClick;
  };
  const Case cases[] = {{"Return pastes the selected card", true, false},
                        {"a double click pastes", true, true},
                        {"a failed paste keeps the browser", false, false},
                        {"a failed double click keeps it too", false, true}};
  for (const Case& c : cases) {
    BrowserFixture f;
    f.pasteSucceeds = c.succeeds;
    const QList<QuickPasteItemSnapshot> cards = snapshots(4);
    f.show(cards);
    if (c.byDoubleClick) {
      f.clickCard(1, true);
    } else {
      // A single click only selects. The paste has to come from the key that follows, which is why
      // the selection is checked in between.
      f.clickCard(1);
      EXPECT_EQ(f.window->selectedItem()->id, cards[1].id) << c.name;
      press(*f.window, Qt::Key_Enter);
    }
    // The paste is asked for exactly once whatever its outcome; success shows only in the two
    // checks after this one.
    EXPECT_EQ(f.pasted, QList<QUuid>{cards[1].id}) << c.name;
    EXPECT_EQ(f.window->isVisible(), !c.succeeds) << c.name;
    EXPECT_EQ(f.closes, c.succeeds ? 1 : 0) << c.name;
  }
}

// While the lock is armed no card leaves the browser: the menu's copy is not offered (the
// locked toast shows instead) and a card dragged past the threshold is not dragged out.
// A card's item is read before it is pasted: the browser stays until the paste went through,
// and a landing after Escape and a new showing closes nothing.
TEST(QuickPasteFullscreenBrowserWindow, ThePasteClosesTheBrowserWhenItLandsPasted) {
  // The last two fields are read after the landing. In the reshown row Escape has already closed
  // the first showing, so closes is 1 before the paste lands; the late success must leave it at 1
  // and the second showing open.
  const struct Row {
    const char* name;
    bool pasted;
    bool reshown; // Escape and a new showing before it lands
    bool visible;
    int closes;
  } rows[] = {
      {"pasted", true, false, false, 1},
      {"gone or failed", false, false, true, 0},
      {"pasted after a new showing", true, true, true, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    BrowserFixture f;
    f.pasteLandsLater = true;
    const QList<QuickPasteItemSnapshot> cards = snapshots(3);
    f.show(cards);
    f.clickCard(1, true);
    // A filled landing means that the paste was asked for and still waits for its answer, so the
    // browser being visible next is the waiting state and not a refusal.
    ASSERT_TRUE(f.landing);
    EXPECT_TRUE(f.window->isVisible()) << "closed before the paste landed";
    if (row.reshown) {
      press(*f.window, Qt::Key_Escape);
      f.show(cards);
    }
    f.landing(row.pasted);
    EXPECT_EQ(f.window->isVisible(), row.visible);
    EXPECT_EQ(f.closes, row.closes);
  }
}

// The first two rows are the gestures that would open a card's menu, and they bring the toast
// once. The drag brings no toast, and since dragsAsked stays 0 in every row, drag data is not even
// requested.
TEST(QuickPasteFullscreenBrowserWindow, TheArmedLockKeepsEveryCardIn) {
  const struct Row {
    const char* name;
    std::function<void(QWidget* viewport, QPoint at)> act;
    int lockedToasts;
  } rows[] = {
      {"a right click",
       [](QWidget* viewport, QPoint at) { QTest::mouseClick(viewport, Qt::RightButton, {}, at); },
       1},
      {"a click with ⌃ held",
       [](QWidget* viewport, QPoint at) {
         // Qt on macOS reports the Control key as MetaModifier, which is how ⌃ is written here.
         QTest::mouseClick(viewport, Qt::LeftButton, Qt::MetaModifier, at);
       },
       1},
      {"a drag 20 points up",
       [](QWidget* viewport, QPoint at) {
         QTest::mousePress(viewport, Qt::LeftButton, {}, at);
         // Built by hand so that the event says what a real drag says: no button changed with this
         // move, but the left one is held down. The distance of 20 is twice Qt's default drag
         // start distance of 10.
         QMouseEvent move(QEvent::MouseMove, QPointF(at - QPoint(0, 20)),
                          viewport->mapToGlobal(QPointF(at - QPoint(0, 20))), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
         QCoreApplication::sendEvent(viewport, &move);
         QTest::mouseRelease(viewport, Qt::LeftButton, {}, at - QPoint(0, 20));
       },
       0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    BrowserFixture f;
    f.lockArmed = true;
    f.show(snapshots(3));
    QuickPasteFullscreenBrowserGrid* grid = f.window->view()->grid();
    row.act(grid->viewport(), grid->cellRect(1).center().toPoint());
    EXPECT_EQ(f.lockedToasts, row.lockedToasts);
    EXPECT_EQ(f.dragsAsked, 0);
  }
}

TEST(QuickPasteFullscreenBrowserWindow, SelectionLeavesWithItsCardAndADragHidesWithoutClosing) {
  BrowserFixture f;
  QList<QuickPasteItemSnapshot> cards = snapshots(3);
  f.show(cards);
  f.clickCard(2);
  // The first two cards stay and a card with a fresh id takes the place of the selected third, so
  // the list still has three entries. A selection kept by index would survive this; one tied to
  // the card's id has to go, in the window and in the grid alike.
  f.window->view()->setSnapshots(cards.mid(0, 2) + snapshots(1), false);
  EXPECT_FALSE(f.window->selectedItem());
  EXPECT_FALSE(f.window->view()->grid()->selectedItemID());

  // Calling the grid's callback stands in for a real drag and starts the hide delay. At 49 ms
  // nothing has happened; at 50 ms the host is asked for a hide without animation, and the close
  // action stays uncalled.
  f.window->view()->grid()->onCardDragStarted();
  f.clock.advance(49ms);
  EXPECT_TRUE(f.window->isVisible());
  f.clock.advance(1ms);
  EXPECT_EQ(f.hides, QList<bool>{false});
  EXPECT_FALSE(f.window->isVisible());
  EXPECT_EQ(f.closes, 0);
}

// The native window goes a full release time after the last close, never while the browser
// shows again or a drag that started on it still runs.
TEST(QuickPasteFullscreenBrowserWindow, ItsWindowGoesOnlyAFullReleaseTimeAfterItsLastUse) {
  using Browser = QuickPasteFullscreenBrowserWindow;
  // Each leave function must return at the very moment of the window's last use, because the
  // checks after it measure the release time from there.
  const struct Row {
    const char* name;
    std::function<void(BrowserFixture&)> leave; // from shown to hidden, its last use ending
  } rows[] = {
      {"escape", [](BrowserFixture& f) { press(*f.window, Qt::Key_Escape); }},
      {"reopened before the release",
       [](BrowserFixture& f) {
         press(*f.window, Qt::Key_Escape);
         // The reopening comes 1 ms before the release is due and must cancel it: two more full
         // release times pass and the window is still there. The last Escape then starts a new
         // count, which the shared checks measure.
         f.clock.advance(Browser::kReleaseWindowAfterClose - 1ms);
         f.show(snapshots(1));
         f.clock.advance(Browser::kReleaseWindowAfterClose * 2);
         EXPECT_TRUE(f.window->panel()->windowHandle()) << "shown again";
         press(*f.window, Qt::Key_Escape);
       }},
      {"a drag out",
       [](BrowserFixture& f) {
         f.window->view()->grid()->onCardDragStarted();
         // This covers the hide delay and two release times on top, so a release counted from the
         // hide would have happened by now. The count starts only when the drag ends.
         f.clock.advance(Browser::kDragHideDelay + Browser::kReleaseWindowAfterClose * 2);
         EXPECT_FALSE(f.window->isVisible());
         EXPECT_TRUE(f.window->panel()->windowHandle()) << "the drag's source lives on it";
         f.window->view()->grid()->onCardDragEnded();
       }},
  };
  for (const Row& row : rows) {
    BrowserFixture f;
    f.show(snapshots(2));
    row.leave(f);
    ASSERT_FALSE(f.window->isVisible()) << row.name;
    // One millisecond short of the limit the native window still exists; at the limit both it and
    // its backing store are gone.
    f.clock.advance(Browser::kReleaseWindowAfterClose - 1ms);
    EXPECT_TRUE(f.window->panel()->windowHandle()) << row.name;
    f.clock.advance(1ms);
    EXPECT_FALSE(f.window->panel()->windowHandle()) << row.name;
    EXPECT_FALSE(f.window->panel()->backingStore()) << row.name;
  }
}

// The loading footer's spinner turns while the footer is on screen, and only then.
TEST(QuickPasteFullscreenBrowserGrid, TheFooterSpinnerTurnsOnlyWhileInView) {
  struct Case {
    const char* name;
    bool footer;
    bool atBottom;
    bool turning;
  } cases[] = {{"footer in view", true, true, true},
               {"footer below the view", true, false, false},
               {"no more pages", false, true, false}};
  for (const Case& c : cases) {
    BrowserFixture f;
    f.show(snapshots(60));
    QuickPasteFullscreenBrowserGrid* grid = f.window->view()->grid();
    // Handing the grid its own list back changes nothing but the footer flag, so the rows differ
    // only in the footer and the scroll position.
    f.window->view()->setSnapshots(grid->snapshots(), c.footer);
    // The scroll range is read after the footer flag is set, because with a footer the content
    // ends 30 below the footer's bottom edge.
    if (c.atBottom) grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    // The spinner's state is read after a paint at the final scroll position, not at the one
    // show() painted.
    grid->viewport()->repaint();
    EXPECT_EQ(grid->isSpinnerTurning(), c.turning) << c.name;
    if (c.footer) {
      EXPECT_NEAR(grid->contentHeight(), grid->footerRect().bottom() + 30, 1e-9) << c.name;
    }
  }
}

// Scrolling through every card keeps only the rows in view and the three painted ahead (one
// above, two below): what the grid holds follows the view, not how far it was scrolled.
TEST(QuickPasteFullscreenBrowserGrid, KeepsOnlyTheCardsAroundTheView) {
  BrowserFixture f;
  f.show(snapshots(240));
  QuickPasteFullscreenBrowserGrid* grid = f.window->view()->grid();
  const int columns = grid->gridLayout().columns;
  // The index equal to the column count is the first cell of the second row. Its top is taken as
  // the step from one row to the next.
  const double rowHeight = grid->cellRect(columns).top();
  ASSERT_GT(columns, 0);
  QScrollBar* bar = grid->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 10 * rowHeight) << "too few cards to scroll";
  // A view that starts mid-row shows one row more than fits.
  const qsizetype bound = (qsizetype(grid->viewport()->height() / rowHeight) + 2 + 3) * columns;
  // Holds the largest cell count seen after any paint. As an example of the bound, a view 900 high
  // with rows of 200 fits 4 whole rows, so 4 + 2 + 3 = 9 rows of cells may be held.
  qsizetype most = 0;
  // Half-row steps stop the view both at row edges and in mid-row. The last step is clamped to the
  // maximum, so the bottom is painted too before the break ends the loop. A row height under 2
  // would make the step 0 and the loop endless.
  for (int value = 0;; value = std::min(value + int(rowHeight / 2), bar->maximum())) {
    bar->setValue(value);
    grid->viewport()->repaint();
    most = std::max(most, grid->cells().count());
    if (value == bar->maximum()) break;
  }
  EXPECT_LE(most, bound);
  // Cells painted ahead are held but not counted as painted, so the held count may be larger and
  // must not be smaller.
  EXPECT_GE(grid->cells().count(), grid->paintedCellCount());
  EXPECT_GT(grid->paintedCellCount(), 0);
}

// A list released while the browser is closed takes its painted cards along, though nothing
// paints the grid again; cards still listed keep theirs.
TEST(QuickPasteFullscreenBrowserGrid, CellsFollowTheListWithoutAPaint) {
  BrowserFixture f;
  const QList<QuickPasteItemSnapshot> cards = snapshots(40);
  f.show(cards);
  QuickPasteFullscreenBrowserGrid* grid = f.window->view()->grid();
  // Work on the pool has to finish, and its results have to reach this thread, before the repaint.
  // The checks that follow need a grid that already holds image bytes, or the drop to 0 at the end
  // would prove nothing.
  workerPool().waitForIdle();
  QCoreApplication::processEvents();
  grid->viewport()->repaint();
  ASSERT_GT(grid->cells().count(), 1);
  ASSERT_GT(grid->cells().imageBytes(), 0);
  f.window->hide(false);
  // The window is hidden, so setSnapshots itself has to drop the cells. Going from 40 cards to the
  // first one leaves exactly its cell, and the empty list then brings both the count and the image
  // bytes to 0.
  grid->setSnapshots({cards.at(0)}, false);
  EXPECT_EQ(grid->cells().count(), 1);
  grid->setSnapshots({}, false);
  EXPECT_EQ(grid->cells().count(), 0);
  EXPECT_EQ(grid->cells().imageBytes(), 0);
}

// The preview window over a fake display, without a compositor.
struct PreviewFixture {
  // The clock, screens and window system are declared before the preview that is handed them.
  // Members are destroyed in reverse order, so the preview goes first.
  ManualClock clock;
  FakeScreens screens;
  FakePanelWindowSystem windows;
  QList<QUuid> deleted;
  std::unique_ptr<QuickPastePreviewWindow> preview;

  QStringList saved;

  PreviewFixture() {
    screens.setDisplays({display(1, {0, 0, 1440, 900}, true)});
    windows.setCompositing(false);
    QuickPastePreviewWindowHost host;
    // Keeps only the text of a save and answers that it worked.
    host.actions.onSave = [this](const ClipboardItem&, const QString& text, bool) {
      saved << text;
      return true;
    };
    host.deleteItem = [this](const ClipboardItem& item) { deleted << item.id; };
    // This text names no key, so the tests reach the delete key that stands in when the configured
    // shortcut cannot be used.
    host.deleteShortcut = [] { return QStringLiteral("not a shortcut"); };
    host.panelWidth = [] { return 1000.0; };
    preview = std::make_unique<QuickPastePreviewWindow>(
        screens, windows, QuickPastePreviewServices{clock, workerPool()}, host,
        OCRResultWindow::Host{});
  }
};

// Fills the plain text and the UTF-8 bytes alike, so either source yields the same text.
ClipboardItem textItem(const QString& text) {
  ClipboardItem item;
  item.setContentType(ClipboardContentType::Text);
  item.plainText = text;
  item.content = text.toUtf8();
  return item;
}

// A file's title is its name (the PDF test below).
TEST(QuickPastePreviewWindow, TitleIsTheTextsFirstLineAndAPictureHasNone) {
  // With plainText left unset, the title has to be read from the bytes. The megabyte after the
  // line break must not show up in it.
  ClipboardItem bytesOnly;
  bytesOnly.setContentType(ClipboardContentType::Text);
  bytesOnly.content = "first line\n" + QByteArray(1 << 20, 'x');
  ClipboardItem picture;
  picture.setContentType(ClipboardContentType::Image);
  picture.content = "bytes that happen to read as text";
  ClipboardItem binary = bytesOnly;
  // The length is given because the data holds a zero byte, where a plain C string would end: 3
  // bytes and the 9 characters of \" not text\" make 12. The byte 0xff never occurs in UTF-8, so
  // this cannot decode as text.
  binary.content = QByteArray("\xff\xfe\x00 not text", 12);
  // In the first row the outer blanks go and the tab becomes one space. A line of 500 letters is
  // cut to 80. Items with no usable text fall back to \"Olvu\".
  const struct Row {
    const char* name;
    ClipboardItem item;
    QString title;
  } rows[] = {
      {"text", textItem(QStringLiteral("  hello\tpreview \nsecond line")), "hello preview"},
      {"a text carried as its bytes", bytesOnly, "first line"},
      {"a long first line", textItem(QString(500, u'a')), QString(80, u'a')},
      {"a picture", picture, "Olvu"},
      {"bytes that are no text", binary, "Olvu"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(QuickPastePreviewWindow::titleFor(row.item), row.title) << row.name;
}

TEST(QuickPastePreviewWindow, ShowsAboveThePanelOrRefusesWhatCannotBePreviewed) {
  PreviewFixture f;
  ClipboardItem empty;
  empty.setContentType(ClipboardContentType::Image); // no picture bytes
  // A refusal is reported by the return value and leaves the window hidden.
  EXPECT_FALSE(f.preview->show(empty, {300, 40, 200, 146}, f.screens.displays().first(),
                               QRectF(220, 20, 1000, 212), nullptr));
  EXPECT_FALSE(f.preview->isVisible());

  const ClipboardItem text = textItem(QStringLiteral("hello preview"));
  ASSERT_TRUE(f.preview->show(text, {300, 40, 200, 146}, f.screens.displays().first(),
                              QRectF(220, 20, 1000, 212), nullptr));
  EXPECT_TRUE(f.preview->isVisible());
  EXPECT_EQ(f.preview->previewedItemID(), text.id);
  EXPECT_EQ(f.preview->panel()->windowTitle(), QStringLiteral("hello preview"));
  // The y axis points up in these coordinates, so QRectF::top(), the smaller y, is the edge lower
  // on the screen. The panel's rect starts at 20 and is 212 high, which puts its upper edge at
  // 232.
  EXPECT_DOUBLE_EQ(f.preview->frame().top(), 232 + 7) << "its bottom edge 7 above the panel's top";

  // The final true marks the event as an auto-repeat. A held key must not go on deleting: the
  // repeat is left unhandled, and the list checked afterwards holds the id only once, from the
  // real press.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Backspace, Qt::ControlModifier, {}, true);
  EXPECT_FALSE(f.preview->handleKeyEvent(repeat));
  QKeyEvent remove(QEvent::KeyPress, Qt::Key_Backspace, Qt::ControlModifier);
  EXPECT_TRUE(f.preview->handleKeyEvent(remove)) << "⌘⌫ (Ctrl inside Olvu) stands in";
  EXPECT_EQ(f.deleted, QList<QUuid>{text.id});

  f.preview->hide();
  EXPECT_FALSE(f.preview->isVisible());
  // Hiding also forgets the item, so no id is left for a window that shows nothing.
  EXPECT_FALSE(f.preview->previewedItemID());
}

// The view's own edit and exit buttons move the window's edit mode with them, so the panel's
// keys know whether the preview edits; leaving stores what was typed.
TEST(QuickPastePreviewWindow, TheViewsOwnEditButtonsMoveTheWindowsEditMode) {
  PreviewFixture f;
  ASSERT_TRUE(f.preview->show(textItem(QStringLiteral("hello")), {300, 40, 200, 146},
                              f.screens.displays().first(), QRectF(220, 20, 1000, 212), nullptr));
  QuickPasteImagePreviewView* view = f.preview->view();
  // View and window are both asked after each action, since each reports an edit mode of its own
  // and the two must not drift apart.
  view->triggerToolbarAction(QStringLiteral("edit"));
  EXPECT_TRUE(view->isEditing());
  EXPECT_TRUE(f.preview->editModeState().isEditing());
  view->editor()->setPlainText(QStringLiteral("hello!"));
  // Despite its name, this action keeps the edit: the changed text reaches onSave once on the way
  // out.
  view->triggerToolbarAction(QStringLiteral("cancel"));
  EXPECT_FALSE(view->isEditing());
  EXPECT_FALSE(f.preview->editModeState().isEditing());
  EXPECT_EQ(f.saved, QStringList{"hello!"});
}

// A PDF is opened for its page size on a worker: the window shows at once at the size of a
// page not yet known, takes the page's shape when the size lands, and knows it at once when
// the same document shows again.
TEST(QuickPastePreviewWindow, TakesAPdfsPageShapeOnceAWorkerReadIt) {
  const struct Row {
    const char* name;
    QPageSize page;
    bool narrower; // than a page not yet known, else lower
  } rows[] = {
      {"portrait A5", QPageSize(QPageSize::A5), true},
      {"a wide banner", QPageSize(QSizeF(900, 300), QPageSize::Point), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    test::TempDir dir;
    ClipboardItem pdf, broken;
    for (ClipboardItem* item : {&pdf, &broken})
      item->setContentType(ClipboardContentType::File);
    pdf.filePath = dir.file(QStringLiteral("pages.pdf"));
    test::writePagesPdf(*pdf.filePath, 2, row.page);
    // This file has the right extension but no readable page, so its frame gives the size used for
    // an unknown page. That size is the baseline for the comparisons that follow.
    broken.filePath = dir.write(QStringLiteral("broken.pdf"), "not a PDF");
    PreviewFixture f;
    const auto show = [&](const ClipboardItem& item) {
      return f.preview->show(item, {300, 40, 200, 146}, f.screens.displays().first(),
                             QRectF(220, 20, 1000, 212), nullptr);
    };
    ASSERT_TRUE(show(broken));
    const QSizeF unknown = f.preview->frame().size();
    f.preview->hide();
    ASSERT_TRUE(show(pdf));
    EXPECT_EQ(f.preview->frame().size(), unknown) << "no page read on the GUI thread";
    EXPECT_EQ(f.preview->panel()->windowTitle(), QStringLiteral("pages.pdf"));
    // The page is read by a real worker, so advancing the manual clock cannot bring the result;
    // the test has to wait for the frame to change.
    ASSERT_TRUE(test::waitUntil([&] { return f.preview->frame().size() != unknown; }));
    const QSizeF shaped = f.preview->frame().size();
    // A5 is taller than it is wide, so the frame gets narrower. The banner is 900 by 300, three
    // times as wide as high, so the frame gets lower instead.
    if (row.narrower) {
      EXPECT_LT(shaped.width(), unknown.width());
    } else {
      EXPECT_LT(shaped.height(), unknown.height());
    }
    EXPECT_DOUBLE_EQ(f.preview->frame().top(), 232 + 7) << "still 7 above the panel";

    // Showing the broken file in between puts the frame back to the unknown size. The shaped size
    // found afterwards therefore comes from what was remembered about the PDF and not from a frame
    // left unchanged.
    ASSERT_TRUE(show(broken));
    EXPECT_EQ(f.preview->frame().size(), unknown) << "a document that cannot be read";
    ASSERT_TRUE(show(pdf));
    EXPECT_EQ(f.preview->frame().size(), shaped) << "known at once the second time";
  }
}

TEST(PreviewSyntaxHighlightSwitch, AClickSlidesTheKnobAChangeFromOutsideJumps) {
  PreviewSyntaxHighlightSwitch toggle;
  toggle.show();
  QTest::mouseClick(&toggle, Qt::LeftButton);
  EXPECT_TRUE(toggle.isChecked());
  // The switch reports its new state at once while the knob is still on its way, so position and
  // state differ during the slide.
  EXPECT_TRUE(toggle.isAnimating()) << "a click slides the knob";
  EXPECT_LT(toggle.knobPosition(), 1);
  // Called in mid-slide, this must also stop the running animation, or it would go on moving the
  // knob away from 0.
  toggle.setChecked(false);
  EXPECT_FALSE(toggle.isAnimating());
  EXPECT_EQ(toggle.knobPosition(), 0) << "a change from outside jumps";
  toggle.setChecked(true);
  EXPECT_EQ(toggle.knobPosition(), 1);
}

// An image card without its bytes at hand offers the picture from the drag's start and reads it
// only when the drop target asks: from its PNG copy, else from the store, never both, once.
TEST(QuickPasteCardDragPayload, APictureWithoutBytesAtHandIsReadWhenTheTargetAsks) {
  test::TempDir dir;
  // The two pictures differ in colour only, so the bytes that arrive tell which source answered.
  const QByteArray png = test::solidPngBytes(6, 4, Qt::red);
  const QByteArray stored = test::solidPngBytes(6, 4, Qt::blue);
  const QString copy = dir.write("copy.png", png);
  // In each row dropped is what the target must receive and reads is how often the store may be
  // asked. Bytes at hand win over the copy, the copy wins over the store, and a copy path whose
  // file is gone falls through to the store.
  const struct Row {
    const char* name;
    QByteArray bytes;
    std::optional<QString> copyPath;
    bool storeReads;
    QByteArray dropped;
    int reads;
  } rows[] = {
      {"bytes at hand", stored, copy, true, stored, 0},
      {"PNG copy written", {}, copy, true, png, 0},
      {"PNG copy gone since", {}, dir.file("gone.png"), true, stored, 1},
      {"no copy yet", {}, std::nullopt, true, stored, 1},
      {"nothing at all", {}, std::nullopt, false, {}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int reads = 0;
    QuickPasteCardDragContent content;
    content.type = ClipboardContentType::Image;
    content.imageBytes = row.bytes;
    content.imageFilePath = row.copyPath;
    if (row.storeReads) {
      content.readImageBytes = [&] {
        ++reads;
        return stored;
      };
    }
    // The payload comes as a raw pointer. In a real drag QDrag would take it over; here the test
    // owns it.
    std::unique_ptr<QMimeData> mime(QuickPasteCardDragPayload::mimeData(content));
    EXPECT_EQ(reads, 0) << "read before a target asked";
    // What is offered has to match what can be delivered: the row with no source must not list the
    // PNG format at all.
    EXPECT_EQ(mime->hasFormat(QStringLiteral("image/png")), !row.dropped.isEmpty());
    EXPECT_EQ(mime->formats().contains(QStringLiteral("image/png")), !row.dropped.isEmpty());
    EXPECT_EQ(mime->data(QStringLiteral("image/png")), row.dropped);
    // The second request must return the same bytes without a second store read, so the count
    // stays at 0 or 1.
    EXPECT_EQ(mime->data(QStringLiteral("image/png")), row.dropped);
    EXPECT_EQ(reads, row.reads);
    EXPECT_FALSE(mime->hasFormat(QStringLiteral("text/plain"))) << "an image never drops as text";
    // The URL follows the path alone, so the row whose copy no longer exists still offers one.
    EXPECT_EQ(mime->hasUrls(), row.copyPath.has_value());
  }
}

} // namespace
} // namespace olvu
