/*
 * Runs the pinned image controller against a fake display, panel window system and clipboard, so
 * opening, gliding, pasting, downloading and collapsing can be checked without a desktop. A
 * fixture hands the controller a host whose callbacks write into the fixture's lists and counters,
 * and the tests compare those with what they asked for. Time moves only through the manual clock,
 * so animation checks advance it by hand, while work that is queued after a button press or a
 * collapse needs the Qt events processed first. Frames are in y-up coordinates, with the origin at
 * the bottom left.
 */
#include "features/pinned/pinned_image_controller.h"
#include "features/pinned/pinned_image_view.h"
#include "features/pinned/pinned_window.h"
#include "foundation/manual_clock.h"
#include "platform/fake/fake_panel_window_system.h"
#include "platform/fake/fake_pasteboard.h"
#include "platform/fake/fake_screens.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using std::chrono::milliseconds;

RunningApplication app(const QString& bundleId, qint64 pid) {
  RunningApplication out;
  out.identity.bundleId = bundleId;
  out.processId = pid;
  return out;
}

QImage solid(int w, int h, QColor color) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(color);
  return image;
}

// A controller over one 1440 x 900 display, a manual clock and a fake clipboard; it records
// what it was asked to paste, what it reported and every beep.
struct ControllerFixture : ::testing::Test {
  // The visible area is the whole display, so expected frames follow from 1440 x 900 and the 24 pt
  // margin alone.
  ControllerFixture() {
    DisplayInfo display;
    display.frame = display.visibleFrame = QRectF(0, 0, 1440, 900);
    display.isPrimary = true;
    screens.setDisplays({display});
  }
  // The callbacks capture the fixture and read its fields when they are called, so a test may
  // change `provided`, `frontmost` or `folder` after the controller exists. The controller is a
  // local of the test body and so is gone before the fixture it points into.
  PinnedImageControllerHost host() {
    PinnedImageControllerHost h{screens, windows, clock};
    h.pasteboard = &pasteboard;
    h.pasteTargetApplicationProvider = [this] { return provided; };
    // A call without a target is recorded too, as an empty optional, so the list also shows that a
    // paste was asked for with nobody to receive it.
    h.pasteCurrentClipboardHandler = [this](const std::optional<RunningApplication>& target) {
      pastedInto.append(target);
      return true;
    };
    h.onDidWriteOwnPasteboardContent = [this](int count) { ownWrites.append(count); };
    h.frontmostApplication = [this] { return frontmost; };
    h.ownBundleId = QStringLiteral("olvu");
    h.beep = [this] { ++beeps; };
    h.chooseDownloadFolder = [this](QWidget* asking) {
      askedFrom.append(asking);
      // An empty `folder` stands for a dialog the user cancelled.
      return folder;
    };
    h.showLockedToast = [this] { ++lockedToasts; };
    return h;
  }
  // Call it only after a pin. The size check does not stop the test, because gtest's ASSERT macros
  // cannot be used in a function that returns a value, and `front()` needs a window to be there.
  PinnedWindow& only(PinnedImageController& controller) {
    EXPECT_EQ(controller.windows().size(), 1);
    return *controller.windows().front();
  }

  ManualClock clock;
  FakeScreens screens;
  FakePanelWindowSystem windows;
  FakePasteboard pasteboard;
  std::optional<RunningApplication> provided;
  std::optional<RunningApplication> frontmost;
  std::optional<QString> folder;
  QList<std::optional<RunningApplication>> pastedInto;
  QList<int> ownWrites;
  int beeps = 0;
  QList<QWidget*> askedFrom;
  int lockedToasts = 0;
};

TEST_F(ControllerFixture, AScreenshotOpensOverItsSelectionThenGlidesToTheRightEdge) {
  PinnedImageController controller(host());
  // The picture has 600 x 400 pixels but is shown at the 300 x 200 of the selection, so the last
  // argument decides the window's size, not the picture.
  controller.pin(solid(600, 400, Qt::red), {600, 400}, QByteArray("png"),
                 QRectF(100, 500, 300, 200), std::nullopt, QSizeF(300, 200));
  PinnedWindow& window = only(controller);
  EXPECT_EQ(window.windowTitle(), "Pinned Image");
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(windows.prepared.size(), 1);
  EXPECT_TRUE(windows.keptAbove);
  // The window is shown and kept above others without being activated, so the keyboard stays where
  // it was.
  EXPECT_TRUE(windows.activated.isEmpty());
  // 8 pt of margin on each side and a 46 pt strip below: x is 100 - 8, y is 500 - 8 - 46, width is
  // 300 + 16 and height is 200 + 16 + 46.
  EXPECT_EQ(window.frame(), QRectF(92, 446, 316, 262));
  // Still for 0.05 s, then 0.28 s of motion.
  clock.advance(milliseconds(48));
  EXPECT_EQ(window.frame(), QRectF(92, 446, 316, 262));
  // Now at 198 ms, which is 148 ms into the motion, so the window must be strictly between its two
  // ends.
  clock.advance(milliseconds(150));
  EXPECT_GT(window.frame().x(), 92);
  EXPECT_LT(window.frame().x(), 1100);
  clock.advance(milliseconds(200));
  // At 398 ms the motion, due to end at 330 ms, is over: 1440 - 316 - 24 = 1100.
  EXPECT_EQ(window.frame(), QRectF(1100, 446, 316, 262));
  EXPECT_FALSE(window.isAnimating());
}

TEST_F(ControllerFixture, TwoPinsAreTwoWindowsAndClosingOneKeepsTheOther) {
  PinnedImageController controller(host());
  const QImage image = solid(100, 50, Qt::blue);
  controller.pin(image, {100, 50}, {}, std::nullopt, std::nullopt, std::nullopt);
  controller.pin(image, {100, 50}, {}, std::nullopt, std::nullopt, std::nullopt);
  ASSERT_EQ(controller.windows().size(), 2);
  // Without a preferred size the small picture fills the box: 744 x 372.
  EXPECT_EQ(controller.windows().front()->frame().size(), QSizeF(760, 434));
  auto* view = qobject_cast<PinnedImageView*>(controller.windows().front()->content());
  ASSERT_TRUE(view);
  // The badge gives the picture's own size, not the enlarged one.
  EXPECT_EQ(view->badgeText(), "100x50px");
  QPointer<PinnedWindow> first = controller.windows().front();
  clock.advance(milliseconds(400));
  // The close button.
  const QPoint close = view->controlRect(PinnedImageView::Control::Close).center().toPoint();
  QTest::mouseClick(view, Qt::LeftButton, {}, close);
  QCoreApplication::processEvents();
  ASSERT_EQ(controller.windows().size(), 1);
  EXPECT_NE(controller.windows().front(), first.data());
  // `processEvents` does not run deferred deletes outside a running event loop, so they are sent
  // explicitly before the pointer can be expected to clear.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
}

// The download button asks for the folder over its own pinned window: the window manager
// keeps a window's dialog over it, while one of its own would open under it.
TEST_F(ControllerFixture, TheDownloadFolderIsAskedOverThePinnedWindow) {
  test::TempDir dir;
  folder = dir.path();
  PinnedImageController controller(host());
  controller.pin(solid(100, 50, Qt::blue), {100, 50}, {}, std::nullopt, std::nullopt, std::nullopt);
  PinnedWindow& window = only(controller);
  auto* view = qobject_cast<PinnedImageView*>(window.content());
  ASSERT_TRUE(view);
  clock.advance(milliseconds(400));
  const QPoint download = view->controlRect(PinnedImageView::Control::Download).center().toPoint();
  QTest::mouseClick(view, Qt::LeftButton, {}, download);
  QCoreApplication::processEvents();
  // Comparing the whole list also proves that the folder was asked for just once.
  EXPECT_EQ(askedFrom, QList<QWidget*>{&window});
}

TEST_F(ControllerFixture, PastingWritesPngReportsTheWriteAndPastesIntoTheTarget) {
  PinnedImageController controller(host());
  provided = app("org.editor", 42);
  controller.pastePinnedImage(solid(4, 4, Qt::red), QByteArray("PNGBYTES"));
  ASSERT_EQ(pasteboard.writes().size(), 1);
  // The given bytes go out unchanged; they are not even a real PNG, so encoding the picture again
  // would show here.
  EXPECT_EQ(pasteboard.writes().front().png, QByteArray("PNGBYTES"));
  // The reported number must be the clipboard's change count after the write.
  EXPECT_EQ(ownWrites, QList<int>{pasteboard.changeCount()});
  ASSERT_EQ(pastedInto.size(), 1);
  EXPECT_EQ(pastedInto.front()->processId, 42);

  // Without a provider's answer: the application in front, unless it is Olvu.
  provided.reset();
  frontmost = app("org.terminal", 7);
  controller.pastePinnedImage(solid(4, 4, Qt::red), QByteArray("P"));
  EXPECT_EQ(pastedInto.back()->processId, 7);
  frontmost = app("olvu", 1);
  controller.pastePinnedImage(solid(4, 4, Qt::red), QByteArray("P"));
  // The paste still goes ahead, only without a target; had the handler not been called, the last
  // entry would still be process 7.
  EXPECT_FALSE(pastedInto.back().has_value());

  // Empty PNG data: the picture is encoded now.
  controller.pastePinnedImage(solid(4, 4, Qt::red), QByteArray());
  EXPECT_TRUE(pasteboard.writes().back().png->startsWith("\x89PNG"));
  EXPECT_EQ(beeps, 0);
}

TEST_F(ControllerFixture, NothingToPasteBeepsAndLeavesTheClipboardAlone) {
  PinnedImageController controller(host());
  controller.pastePinnedImage(QImage(), QByteArray());
  EXPECT_TRUE(pasteboard.writes().isEmpty());
  EXPECT_TRUE(pastedInto.isEmpty());
  EXPECT_EQ(beeps, 1);
}

TEST_F(ControllerFixture, AControllerWithoutHandlersOnlyLeavesThePictureOnTheClipboard) {
  PinnedImageControllerHost h = host();
  h.pasteCurrentClipboardHandler = nullptr;
  h.onDidWriteOwnPasteboardContent = nullptr;
  // Both callbacks are optional, so the controller has to test them before calling; the clipboard
  // write does not depend on them.
  PinnedImageController controller(std::move(h));
  controller.pastePinnedImage(solid(4, 4, Qt::red), QByteArray("P"));
  EXPECT_EQ(pasteboard.writes().size(), 1);
  EXPECT_TRUE(ownWrites.isEmpty());
  EXPECT_TRUE(pastedInto.isEmpty());
}

TEST_F(ControllerFixture, DownloadsNeverReplaceAFile) {
  test::TempDir dir;
  folder = dir.path();
  PinnedImageController controller(host());
  const PinnedImageDownloadPayload payload{QByteArray("JPEGDATA"), QStringLiteral("photo.jpg")};
  controller.downloadPinnedImage(solid(2, 2, Qt::red), payload);
  // The same name a second time gets a number before its extension, and the first file stays.
  controller.downloadPinnedImage(solid(2, 2, Qt::red), payload);
  QFile first(dir.file("photo.jpg"));
  QFile second(dir.file("photo (2).jpg"));
  ASSERT_TRUE(first.open(QIODevice::ReadOnly));
  ASSERT_TRUE(second.open(QIODevice::ReadOnly));
  EXPECT_EQ(first.readAll(), "JPEGDATA");
  EXPECT_EQ(second.readAll(), "JPEGDATA");
  // No payload bytes: the picture as PNG, under the default name.
  controller.downloadPinnedImage(solid(2, 2, Qt::red), {QByteArray(), std::nullopt});
  // The default name has a part that varies, hence the pattern.
  EXPECT_EQ(QDir(dir.path()).entryList({"PinnedImage-*.png"}).size(), 1);
  // Cancelled: nothing written, no sound.
  folder.reset();
  controller.downloadPinnedImage(solid(2, 2, Qt::red), payload);
  // Still the two photos and the one PNG.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
  EXPECT_EQ(beeps, 0);
  // A folder that cannot be written: the beep.
  folder = dir.file("missing/deeper");
  controller.downloadPinnedImage(solid(2, 2, Qt::red), payload);
  EXPECT_EQ(beeps, 1);
  // Nothing to write: the beep, no dialog.
  controller.downloadPinnedImage(QImage(), {QByteArray(), std::nullopt});
  EXPECT_EQ(beeps, 2);
}

TEST_F(ControllerFixture, WhileLockedPasteAndDownloadAreRefused) {
  test::TempDir dir;
  folder = dir.path();
  PinnedImageController controller(host());
  controller.setLocked(true);
  controller.pastePinnedImage(solid(4, 4, Qt::red), QByteArray("P"));
  // The folder is set, so an empty directory afterwards means a refusal and not a cancelled
  // dialog.
  controller.downloadPinnedImage(solid(4, 4, Qt::red), {QByteArray("P"), std::nullopt});
  EXPECT_TRUE(pasteboard.writes().isEmpty());
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(lockedToasts, 2);
  controller.setLocked(false);
  controller.pastePinnedImage(solid(4, 4, Qt::red), QByteArray("P"));
  EXPECT_EQ(pasteboard.writes().size(), 1);
}

TEST_F(ControllerFixture, CollapseShrinksToTheBallAndExpandRestoresTheFrame) {
  PinnedImageController controller(host());
  controller.pin(solid(400, 300, Qt::green), {400, 300}, {}, QRectF(1000, 300, 384, 238),
                 std::nullopt, QSizeF(384, 238));
  PinnedWindow& window = only(controller);
  clock.advance(milliseconds(400));
  // Taken after the glide has ended, so this is the resting frame that expanding must bring back.
  const QRectF expanded = window.frame();
  auto* view = qobject_cast<PinnedImageView*>(window.content());
  ASSERT_TRUE(view);
  view->collapse();
  view->collapse(); // a second press while collapsing does nothing
  EXPECT_EQ(view->state(), PinnedImageView::State::Collapsing);
  QCoreApplication::processEvents(); // the controller hears of it after the event
  clock.advance(milliseconds(200));
  EXPECT_EQ(view->state(), PinnedImageView::State::Collapsed);
  // The top right corner stays put. With y up the top is y + height, so a resting frame of (1016,
  // 246, 400, 300) gives a ball at (1326, 456).
  EXPECT_EQ(window.frame(),
            QRectF(expanded.right() - 90, expanded.y() + expanded.height() - 90, 90, 90));
  view->expand();
  // Unlike collapsing, expanding changes the state at once, while the frame is still growing.
  EXPECT_EQ(view->state(), PinnedImageView::State::Expanded);
  QCoreApplication::processEvents();
  clock.advance(milliseconds(240));
  EXPECT_EQ(window.frame(), expanded);
}

TEST(PinnedDisplayCopyTest, ResampledOnceToTheDisplaySizeAtTheScale) {
  const QImage huge = solid(4000, 2000, Qt::red);
  const QImage copy = PinnedImageController::downsampledDisplayImage(huge, {100.2, 50}, 2);
  // Sizes are rounded up to whole pixels: 100.2 x 2 = 200.4 becomes 201, and 50 x 2 is exactly
  // 100.
  EXPECT_EQ(copy.size(), QSize(201, 100));
  EXPECT_EQ(copy.pixelColor(100, 50), QColor(Qt::red));
  // A null picture gives a null copy.
  EXPECT_TRUE(PinnedImageController::downsampledDisplayImage(QImage(), {10, 10}, 1).isNull());
}

} // namespace
} // namespace olvu
