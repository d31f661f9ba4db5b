/*
 * Pins down the controller's life cycle against a fake panel and a manual clock. Showing a file
 * makes the controller the panel's data source and delegate; hiding it drops the item at once but
 * reports the close later, through onDidClose. With a visible panel that report comes when the
 * close tail has passed on the clock, otherwise on the next turn of the event loop. Tests
 * therefore advance the clock for the first path and call processEvents for the second.
 */
#include "preview/system_quick_look_controller.h"

#include "foundation/manual_clock.h"
#include "platform/fake/fake_quick_look_panel.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;

const QUrl kFile = QUrl::fromLocalFile(QStringLiteral("/tmp/olvu-preview/report.pdf"));
const QUuid kItem = QUuid::fromString(QStringLiteral("{6A2F1B4C-0D3E-4F5A-8B9C-1D2E3F4A5B6C}"));

// The controller is declared after the clock and the panel it points to, so it is created after
// them and destroyed before them.
struct ControllerHarness {
  ManualClock clock;
  FakeQuickLookPanel panel;
  SystemQuickLookController controller{&panel, clock};
  int closed = 0;

  void showAndWatch() {
    controller.showPreview(kFile, kItem);
    controller.onDidClose = [this] { ++closed; };
  }
};

TEST(SystemQuickLookControllerTest, ShowsOneFileAsTheDataSourceAndDelegate) {
  ControllerHarness h;
  EXPECT_EQ(h.controller.numberOfPreviewItems(), 0);
  EXPECT_FALSE(h.controller.isVisible());

  h.controller.showPreview(kFile, kItem);
  EXPECT_TRUE(h.controller.isVisible());
  EXPECT_EQ(h.panel.dataSource(), &h.controller);
  EXPECT_EQ(h.panel.delegate(), &h.controller);
  EXPECT_EQ(h.panel.reloadCount, 1);
  EXPECT_EQ(h.controller.numberOfPreviewItems(), 1);
  // The index is not used to choose: with one item shown, even 3 yields that file. After hiding,
  // index 0 yields nothing.
  EXPECT_EQ(h.controller.previewItemAt(3), kFile);
  EXPECT_EQ(h.controller.currentItemID(), kItem);

  h.controller.hidePreview();
  EXPECT_EQ(h.controller.numberOfPreviewItems(), 0);
  EXPECT_FALSE(h.controller.previewItemAt(0));
  EXPECT_FALSE(h.controller.currentItemID());
  EXPECT_EQ(h.panel.dataSource(), nullptr);
  EXPECT_EQ(h.panel.delegate(), nullptr);
}

TEST(SystemQuickLookControllerTest, SpaceAndEscapeCloseOtherKeysAreLeftToThePanel) {
  struct Case {
    quint32 key;
    bool handled;
  };
  // Codes 49 and 53 are the two that close the panel; for the others pressKey must return false
  // and leave both the panel and the item untouched.
  for (const Case& c : {Case{49, true}, Case{53, true}, Case{36, false}, Case{0, false},
                        Case{51, false}, Case{125, false}}) {
    SCOPED_TRACE(c.key);
    ControllerHarness h;
    h.showAndWatch();
    EXPECT_EQ(h.panel.pressKey(c.key), c.handled);
    EXPECT_EQ(h.panel.closeCount, c.handled ? 1 : 0);
    EXPECT_EQ(h.controller.isVisible(), !c.handled);
    EXPECT_EQ(h.controller.numberOfPreviewItems(), c.handled ? 0 : 1);
    h.clock.advance(SystemQuickLookController::kCloseTail);
    EXPECT_EQ(h.closed, c.handled ? 1 : 0);
  }
}

TEST(SystemQuickLookControllerTest, AVisiblePanelIsReportedGoneDuringTheCloseTail) {
  ControllerHarness h;
  h.panel.staysVisibleWhileClosing = true; // still fading out
  h.showAndWatch();
  h.controller.hidePreview();
  EXPECT_TRUE(h.panel.isVisible());
  EXPECT_FALSE(h.controller.isVisible());
  EXPECT_TRUE(h.controller.isHiding());

  // One millisecond short of the 150 ms tail: even with events processed, the callback must not
  // have run.
  h.clock.advance(149ms);
  QCoreApplication::processEvents();
  EXPECT_FALSE(h.controller.isVisible());
  EXPECT_EQ(h.closed, 0);

  h.clock.advance(1ms);
  EXPECT_EQ(h.closed, 1);
  EXPECT_FALSE(h.controller.isHiding());
  EXPECT_TRUE(h.controller.isVisible()); // the panel's own word again

  // The callback was used up by the first close, so hiding again with nothing visible must not
  // call it a second time, however long the clock runs.
  h.panel.visible = false;
  h.controller.hidePreview();
  h.clock.advance(1s);
  QCoreApplication::processEvents();
  EXPECT_EQ(h.closed, 1);
}

TEST(SystemQuickLookControllerTest, WithNothingVisibleTheClosureRunsOnTheNextTurnOnce) {
  struct Case {
    const char* what;
    bool withPanel;
    bool shown;
  };
  for (const Case& c :
       {Case{"no panel at all", false, false}, Case{"panel never shown", true, false},
        Case{"panel closed by itself", true, true}}) {
    SCOPED_TRACE(c.what);
    ManualClock clock;
    FakeQuickLookPanel panel;
    SystemQuickLookController controller(c.withPanel ? &panel : nullptr, clock);
    if (c.shown) {
      controller.showPreview(kFile, kItem);
      // The panel vanishes without the controller being told, so its item is still set when
      // hidePreview() is called.
      panel.visible = false;
    }
    int closed = 0;
    controller.onDidClose = [&closed] { ++closed; };
    controller.hidePreview();
    EXPECT_EQ(closed, 0); // never inside the call
    EXPECT_FALSE(controller.isHiding());
    QCoreApplication::processEvents();
    EXPECT_EQ(closed, 1);
    controller.hidePreview();
    QCoreApplication::processEvents();
    EXPECT_EQ(closed, 1);
    // In all three cases no panel was visible at the time of hiding, so none may be asked to
    // close.
    EXPECT_EQ(panel.closeCount, 0);
    EXPECT_FALSE(controller.isVisible());
  }
}

TEST(SystemQuickLookControllerTest, AWaitingCallerHearsOfTheCloseEvenWhenTheControllerWentFirst) {
  ManualClock clock;
  FakeQuickLookPanel panel;
  int closed = 0;
  {
    SystemQuickLookController controller(&panel, clock);
    controller.showPreview(kFile, kItem);
    controller.onDidClose = [&closed] { ++closed; };
    // Starts the tail, and the controller is destroyed before the clock has moved. The pending
    // callback must outlive it, so it captures a counter declared outside this scope.
    controller.hidePreview();
  }
  // The destructor must not run the callback itself; it arrives with the next event processing,
  // without any advance of the clock.
  EXPECT_EQ(closed, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(panel.delegate(), nullptr);
}

TEST(SystemQuickLookControllerTest, OnlyLocalFilesAreShown) {
  ControllerHarness h;
  // A web address is refused before anything changes: the panel stays hidden and no item is
  // recorded.
  h.controller.showPreview(QUrl(QStringLiteral("https://example.com/a.pdf")), kItem);
  EXPECT_FALSE(h.panel.isVisible());
  EXPECT_EQ(h.controller.numberOfPreviewItems(), 0);
}

} // namespace
} // namespace olvu
