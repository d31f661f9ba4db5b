/*
 * Puts up and takes down the windows of a long screenshot: a ring around the region with a
 * progress card, then a result window. The caller hands over callbacks, and the card's buttons and
 * the global keys both lead back to them. Showing either stage first closes its previous windows,
 * and each new window is placed, masked and prepared natively before it is shown. Absent services
 * have fallbacks, except the worker pool, which showing a result requires.
 */
#include "screenshot/longshot/long_screenshot_windows.h"

#include "foundation/clock.h"
#include "platform/hot_keys.h"
#include "platform/panel_window_system.h"
#include "platform/virtual_key_codes.h"
#include "screenshot/longshot/long_screenshot_layout.h"
#include "screenshot/longshot/long_screenshot_progress_card.h"
#include "screenshot/longshot/long_screenshot_result_window.h"
#include "ui/floating_panel.h"

#include <QPainterPath>
#include <QRegion>

namespace olvu {

namespace {

constexpr quint32 kReturnGrab = 1;
constexpr quint32 kEnterGrab = 2;
constexpr quint32 kEscapeGrab = 3;

// Hiding takes the widget off the screen at once, while deletion waits for the event loop: a close
// can start inside the widget's own callback, which must return before the object goes.
void dispose(QWidget* widget) {
  if (!widget) return;
  widget->hide();
  widget->deleteLater();
}

} // namespace

LongScreenshotWindows::LongScreenshotWindows(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  if (services_.returnKey)
    connect(services_.returnKey, &GlobalHotKeys::pressed, this, [this](quint32 id) {
      // A key press that arrives once the card is gone does nothing.
      if (!card_) return;
      // Copies: finishing or cancelling closes the card, which drops the actions.
      const auto finish = progressActions_.finish;
      const auto cancel = progressActions_.cancel;
      if ((id == kReturnGrab || id == kEnterGrab) && finish) finish();
      // Esc does what the card's 取消 does.
      if (id == kEscapeGrab && cancel) cancel();
    });
}

// The windows are created without a parent, so they would not go with this object by themselves.
LongScreenshotWindows::~LongScreenshotWindows() {
  closeProgress();
  closeResult();
}

void LongScreenshotWindows::showProgress(const QRectF& region, const DisplayInfo& display,
                                         ProgressActions actions) {
  // Must come before the assignment below, since closing also clears the stored actions.
  closeProgress();
  progressActions_ = std::move(actions);
  const bool dark = services_.dark ? services_.dark() : true;
  const QList<QRectF> frames =
      services_.visibleFrames ? services_.visibleFrames(display) : QList<QRectF>{display.frame};
  const auto placement = LongScreenshotLayout::progressCardPlacement(region, frames);

  frame_ = new LongScreenshotRegionFrame(region);
  // Cut to the ring whatever the compositor: the inside must never cover the region.
  const QRect window = frame_->rect();
  // The region is in screen coordinates and a mask in the window's own, so the window's origin is
  // subtracted: with the region at x 100 and the window at x 90, the region starts at x 10, and
  // the hole one ring offset further left.
  const QRectF inside =
      region.translated(-QPointF(frame_->geometry().topLeft()))
          .adjusted(-LongScreenshotLayout::regionRingOffset,
                    -LongScreenshotLayout::regionRingOffset, LongScreenshotLayout::regionRingOffset,
                    LongScreenshotLayout::regionRingOffset);
  const bool composited = services_.windows ? services_.windows->isCompositing() : true;
  // Without a compositor the glow would show black: the ring alone stays.
  const QRect outer = composited ? window : inside.adjusted(-3, -3, 3, 3).toAlignedRect();
  // Aligning rounds outwards, so a hole from 10.4 to 50.2 becomes 10 to 51 and no partly covered
  // pixel stays masked in.
  frame_->setMask(QRegion(outer).subtracted(QRegion(inside.toAlignedRect())));
  if (services_.windows) {
    // Asking for the id creates the native window; until then windowHandle() is null.
    frame_->winId();
    services_.windows->prepareFloatingPanel(frame_->windowHandle(), true);
  }
  frame_->show();

  card_ = new LongScreenshotProgressCard(dark, placement.compact);
  card_->setGeometry(placement.frame.toAlignedRect());
  // Copies: each action closes the card, which drops the stored actions.
  card_->onFinish = [finish = progressActions_.finish] {
    if (finish) finish();
  };
  card_->onCancel = [cancel = progressActions_.cancel] {
    if (cancel) cancel();
  };
  if (services_.windows) {
    card_->winId();
    services_.windows->prepareFloatingPanel(card_->windowHandle(), true);
    QPainterPath shape;
    shape.addRoundedRect(card_->cardRect(), 28, 28);
    FloatingPanel::applyShapeMask(*card_, *services_.windows, shape);
  }
  card_->show();
  card_->raise();
  if (services_.returnKey) {
    // The keys are held only while a card is up; closeProgress gives them back.
    services_.returnKey->registerHotKey(kReturnGrab, VirtualKeyCode::kReturn, 0);
    services_.returnKey->registerHotKey(kEnterGrab, VirtualKeyCode::kKeypadEnter, 0);
    services_.returnKey->registerHotKey(kEscapeGrab, VirtualKeyCode::kEscape, 0);
  }
}

void LongScreenshotWindows::applyProgress(const LongScreenshotProgressSnapshot& snapshot) {
  // A snapshot that comes after closing is dropped.
  if (card_) card_->apply(snapshot);
}

void LongScreenshotWindows::closeProgress() {
  // Runs while card_ is still set, as the card marks that keys were registered; a repeated close
  // skips it.
  if (services_.returnKey && card_) services_.returnKey->unregisterAll();
  dispose(card_);
  dispose(frame_);
  card_ = nullptr;
  frame_ = nullptr;
  progressActions_ = {};
}

void LongScreenshotWindows::showResult(const QImage& image, ResultActions actions) {
  closeResult();
  const bool dark = services_.dark ? services_.dark() : true;
  const bool composited = services_.windows ? services_.windows->isCompositing() : true;
  // The actions are matched by position, with cancel ahead of confirm.
  result_ = new LongScreenshotResultWindow(image, dark, composited,
                                           {std::move(actions.download), std::move(actions.pin),
                                            std::move(actions.cancel), std::move(actions.confirm)},
                                           services_.clock ? *services_.clock : Clock::system(),
                                           *services_.pool);
  const std::optional<QRectF> visible =
      services_.mainVisibleFrame ? services_.mainVisibleFrame() : std::nullopt;
  // Pixels to logical points: 1600 x 6000 at ratio 2 gives 800 x 3000.
  const QSizeF points = QSizeF(image.size()) / image.devicePixelRatio();
  const QSizeF size = LongScreenshotLayout::resultWindowSize(points, visible);
  const QRectF area = visible.value_or(QRectF(0, 0, 1200, 800));
  // Centred: in the fallback area of 1200 x 800, a 600 x 400 window starts at 300, 200.
  result_->setGeometry(
      QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size).toAlignedRect());
  if (services_.windows) {
    result_->winId();
    services_.windows->prepareFloatingPanel(result_->windowHandle(), true);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(result_->rect()), 20, 20);
    FloatingPanel::applyShapeMask(*result_, *services_.windows, shape);
  }
  result_->show();
  result_->raise();
  if (services_.windows)
    services_.windows->activate(result_->windowHandle(), 0);
  else
    result_->activateWindow();
  result_->setFocus();
}

// Hiding keeps the window and its image, so it can come back with a failure text; passing no text
// replaces an earlier one.
void LongScreenshotWindows::setResultVisible(bool visible, const std::optional<QString>& failure) {
  if (!result_) return;
  result_->setFailure(failure);
  if (!visible) {
    result_->hide();
    return;
  }
  result_->show();
  result_->raise();
  if (services_.windows)
    services_.windows->activate(result_->windowHandle(), 0);
  else
    result_->activateWindow();
}

void LongScreenshotWindows::closeResult() {
  dispose(result_);
  result_ = nullptr;
}

} // namespace olvu
