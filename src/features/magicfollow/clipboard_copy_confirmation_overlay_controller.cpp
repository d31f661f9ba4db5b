/*
 * Shows one message card at a time in a window of its own that takes no input, and takes it away
 * after a delay. Showing replaces the current card, places and prepares the new window, then
 * starts the dismissal timer. With a compositor, fades are entries in a list that one repeating
 * timer advances; without one, cards appear and vanish at once. A card that is fading out no
 * longer counts as the current one, so its fade can overlap the arrival of the next.
 */
#include "features/magicfollow/clipboard_copy_confirmation_overlay_controller.h"

#include "foundation/clock.h"
#include "platform/panel_window_system.h"
#include "platform/screens.h"
#include "ui/floating_panel.h"
#include "ui/symbol_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>

namespace olvu {

namespace {

namespace Metrics = ClipboardCopyConfirmationOverlayMetrics;

// At 16 ms a step, a fade of 180 ms takes about a dozen steps.
constexpr std::chrono::milliseconds kFrame{16};
const QColor kSystemGray(142, 142, 147);
const QColor kSystemOrange(255, 149, 0);

QRectF cardRect(const Metrics::Layout& layout) {
  return QRectF(QPointF(Metrics::kCardMargin, Metrics::kCardMargin), layout.cardSize);
}

// The card: translucent material in a rounded rectangle, the badge, the centred message.
class ConfirmationCard final : public QWidget {
public:
  // The flags keep the window out of the window manager's hands, above the others, and closed to
  // both focus and input. The size is set here because placing the card reads it before the window
  // is shown.
  ConfirmationCard(QString message, Metrics::Layout layout, bool isError)
      : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                             Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput |
                             Qt::WindowStaysOnTopHint),
        message_(std::move(message)), layout_(layout), isError_(isError) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Unseen outside a window manager; tools that list windows (and tests) know it by it.
    setWindowTitle(QStringLiteral("Olvu Message Card"));
    FloatingPanel::useSmallestAppIcon(*this);
    resize(layout.panelSize.toSize());
  }
  // Serves both the painting and the window mask, so the cut follows the drawn card exactly.
  QPainterPath shape() const {
    QPainterPath path;
    path.addRoundedRect(cardRect(layout_), Metrics::kCornerRadius, Metrics::kCornerRadius);
    return path;
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect(layout_);
    painter.setPen(QPen(QColor(0, 0, 0, 26), 1));
    painter.setBrush(QColor(246, 246, 248, 235));
    painter.drawPath(shape());
    const QFont font = Metrics::messageFont();
    // Measured with the same font, width and wrapping as the drawing below; if they differed, the
    // column would no longer be centred or the last line could be cut.
    const QRectF text = QFontMetricsF(font).boundingRect(
        QRectF(0, 0, layout_.messageWidth, 1e6), Qt::TextWordWrap | Qt::AlignHCenter, message_);
    const double content = Metrics::kBadgeSide + Metrics::kSpacing + text.height();
    // Badge, gap and text are centred as one column. With a text 16 high the column is 30 + 9 + 16
    // = 55, so it starts 27.5 above the card's centre.
    const double top = card.center().y() - content / 2;
    const QRectF badge(card.center().x() - Metrics::kBadgeSide / 2, top, Metrics::kBadgeSide,
                       Metrics::kBadgeSide);
    paintBadge(painter, badge);
    painter.setFont(font);
    painter.setPen(kSystemGray);
    // The extra 1 in height gives the text slack against rounding.
    painter.drawText(QRectF(card.center().x() - layout_.messageWidth / 2,
                            badge.bottom() + Metrics::kSpacing, layout_.messageWidth,
                            text.height() + 1),
                     Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop, message_);
  }

private:
  // A grey disc with a check mark; for a refusal or a failure, an orange warning sign.
  void paintBadge(QPainter& painter, const QRectF& badge) const {
    if (isError_) {
      const int side = int(badge.width());
      painter.drawPixmap(badge.topLeft(),
                         SymbolIcon::pixmap(QStringLiteral("exclamationmark.triangle.fill"),
                                            QSize(side, side), kSystemOrange, devicePixelRatioF()));
      return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(kSystemGray);
    painter.drawEllipse(badge);
    const QPixmap check = SymbolIcon::pixmap(QStringLiteral("checkmark"), QSize(14, 14), Qt::white,
                                             devicePixelRatioF());
    // Half of the 14-wide mark is taken off each way to centre it on the disc.
    painter.drawPixmap(QPointF(badge.center().x() - 7, badge.center().y() - 7), check);
  }

  QString message_;
  Metrics::Layout layout_;
  bool isError_ = false;
};

} // namespace

ClipboardCopyConfirmationOverlayController& ClipboardCopyConfirmationOverlayController::shared() {
  // Never destroyed: a card may still be fading when the app ends.
  static auto* instance = new ClipboardCopyConfirmationOverlayController();
  return *instance;
}

void ClipboardCopyConfirmationOverlayController::configure(Screens* screens,
                                                           PanelWindowSystem* windows,
                                                           Clock* clock) {
  // The current card is taken down first, while the old window system and timers are still in
  // place.
  dismiss(false);
  screens_ = screens;
  windows_ = windows;
  clock_ = clock;
  dismissal_.reset();
  fadeTimer_.reset();
  fades_.clear();
  // Both timers exist exactly when there is a clock, so the check in show that a clock is set
  // covers them as well.
  if (clock) {
    dismissal_ = clock->createTimer(Timer::Mode::SingleShot, [this] { dismiss(true); });
    fadeTimer_ = clock->createTimer(Timer::Mode::Repeating, [this] { fadeStep(); });
  }
}

void ClipboardCopyConfirmationOverlayController::show(const QString& message, Placement placement,
                                                      bool isError) {
  if (!clock_ || !windows_) return;
  // Only the current card vanishes at once here. One that is already fading out has its own entry
  // in fades_ and finishes its fade.
  dismiss(false);
  auto* card = new ConfirmationCard(message, Metrics::layout(message), isError);
  // Placed before it is shown, so that it does not appear somewhere else first and jump.
  position(*card, placement);
  (void)card->winId(); // the native window, so the window manager hints go before the map
  windows_->prepareFloatingPanel(card->windowHandle(), true);
  // Without a compositor the window is cut to the card and shows without a fade.
  FloatingPanel::applyShapeMask(*card, *windows_, card->shape());
  const bool fades = windows_->isCompositing();
  // A card that will fade in starts fully transparent; at full opacity it would flash before the
  // first step.
  card->setWindowOpacity(fades ? 0.0 : 1.0);
  card->show();
  card->raise();
  panel_ = card;
  message_ = message;
  isError_ = isError;
  if (fades) {
    fades_.push_back({card, true, clock_->monotonic()});
    if (!fadeTimer_->isActive()) fadeTimer_->start(kFrame);
  }
  // The delay runs from the moment of showing, so it includes the 180 ms of the fade-in.
  dismissal_->start(kDismissDelay);
}

void ClipboardCopyConfirmationOverlayController::dismiss(bool animated) {
  if (dismissal_) dismissal_->stop();
  // The pointer is kept locally because panel_ is cleared before the window is hidden or handed to
  // the fade list.
  QWidget* panel = panel_.data();
  panel_.clear();
  message_.reset();
  if (!panel) return;
  // A fade-in of this card stops where it is.
  std::erase_if(fades_, [panel](const Fade& fade) { return fade.panel == panel; });
  // With no fade to run, the window goes right away; deleteLater leaves the deletion to the event
  // loop.
  if (!animated || !windows_ || !windows_->isCompositing()) {
    panel->hide();
    panel->deleteLater();
    return;
  }
  // This fade starts from full opacity. The timed dismissal comes after 2200 ms, long after the
  // 180 ms fade-in is due to end.
  fades_.push_back({panel, false, clock_->monotonic()});
  if (!fadeTimer_->isActive()) fadeTimer_->start(kFrame);
}

// Sets each opacity from the time elapsed and not from a count of steps, so a late tick catches
// up: 90 ms after the start t is 0.5, and after 180 ms or more it is held at 1. Finished entries
// leave the list, and the timer stops with the last one.
void ClipboardCopyConfirmationOverlayController::fadeStep() {
  const std::chrono::milliseconds now = clock_->monotonic();
  std::erase_if(fades_, [now](const Fade& fade) {
    // The window was destroyed elsewhere, so its entry has nothing left to change.
    if (!fade.panel) return true;
    const double t = std::clamp(double((now - fade.start).count()) / kFade.count(), 0.0, 1.0);
    fade.panel->setWindowOpacity(fade.in ? t : 1 - t);
    if (t < 1) return false;
    if (!fade.in) {
      fade.panel->hide();
      fade.panel->deleteLater();
    }
    return true;
  });
  if (fades_.empty()) fadeTimer_->stop();
}

// Picks the display that contains the pointer, else the primary one, else the first. Without
// screens or displays the card is not moved. It reads windows_ unchecked, so callers must have
// made sure that it is set, as show does.
void ClipboardCopyConfirmationOverlayController::position(QWidget& panel,
                                                          Placement placement) const {
  if (!screens_) return;
  const QList<DisplayInfo> displays = screens_->displays();
  if (displays.isEmpty()) return;
  const QRectF primaryQt = screens_->primaryQtGeometry();
  // Pointer and display frames must be in the same space to be compared, so the Qt position is
  // converted here and the result converted back for the move.
  const QPointF pointer = ScreenSpace::fromQt(windows_->pointerPosition(), primaryQt);
  const DisplayInfo* chosen = nullptr;
  for (const DisplayInfo& display : displays)
    if (!chosen && display.frame.contains(pointer)) chosen = &display;
  for (const DisplayInfo& display : displays)
    if (!chosen && display.isPrimary) chosen = &display;
  if (!chosen) chosen = &displays.front();
  const QSizeF size = panel.size();
  // The middle of the display's whole frame, panels and docks included.
  QRectF frame(chosen->frame.center().x() - size.width() / 2,
               chosen->frame.center().y() - size.height() / 2, size.width(), size.height());
  if (placement == Placement::BesidePointer)
    frame = Metrics::frameBesidePointer(size, pointer, chosen->visibleFrame);
  panel.move(ScreenSpace::toQt(frame, primaryQt).topLeft().toPoint());
}

} // namespace olvu
