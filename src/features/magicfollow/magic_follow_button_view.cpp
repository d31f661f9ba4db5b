/*
 * Paints either a small dot or a capsule with icon and title in a widget of fixed size, and
 * reports hover changes and one press through callbacks. The expanded flag governs the rest:
 * painting, the window's input flag, and whether hover and presses count at all. The owner
 * switches the states; the view does not expand or collapse by itself.
 */
#include "features/magicfollow/magic_follow_button_view.h"

#include "features/magicfollow/magic_follow_policy.h"
#include "ui/symbol_icon.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

namespace olvu {

namespace {

const QColor kDotBlue = QColor::fromRgbF(0.4f, 0.67f, 0.98f);
const QColor kButtonLightBlue = QColor::fromRgbF(0.25f, 0.6f, 1.0f);
const QColor kButtonBlue = QColor::fromRgbF(0.16f, 0.49f, 0.95f);
constexpr double kDot = 9;
constexpr double kIcon = 14;
constexpr double kInset = 11;
constexpr double kGap = 6;

} // namespace

MagicFollowButtonView::MagicFollowButtonView(const QString& title, const QSizeF& buttonSize,
                                             QWidget* parent)
    : QWidget(parent), title_(title), buttonSize_(buttonSize) {
  setAttribute(Qt::WA_TranslucentBackground);
  // The widget has the size of the full button even while collapsed, so expanding needs no resize.
  setFixedSize(buttonSize.toSize());
  setAccessibleName(title);
}

void MagicFollowButtonView::setExpanded(bool expanded) {
  if (expanded_ == expanded) return;
  expanded_ = expanded;
  applyInputShape();
  // Collapsing ends the hover itself and does not wait for a leave event. The owner hears of it
  // inside this call, after expanded_ has already changed.
  if (!expanded && pointerOver_) setPointerOver(false);
  update();
}

void MagicFollowButtonView::setFollowingMotion(bool following) {
  if (following_ == following) return;
  following_ = following;
  update();
}

void MagicFollowButtonView::setPointerOver(bool over) {
  // A collapsed view cannot be hovered, so entering the dot reports nothing. The callback runs
  // only on a real change, which makes repeated calls harmless.
  const bool hovering = over && expanded_;
  if (pointerOver_ == hovering) return;
  pointerOver_ = hovering;
  if (onPasteButtonHoverChanged) onPasteButtonHoverChanged(hovering);
}

// Only the expanded button takes the pointer: a click on the collapsed dot reaches the
// window below.
void MagicFollowButtonView::applyInputShape() {
  // The flag belongs to the top-level native window; before that exists there is nothing to set.
  if (QWindow* handle = window()->windowHandle())
    handle->setFlag(Qt::WindowTransparentForInput, !expanded_);
}

void MagicFollowButtonView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double h = height();
  QPainterPath shape;
  if (expanded_) {
    // The half-unit inset keeps the 1-wide outline inside the widget. The radius is half the
    // reduced height, which gives full round ends: 14.5 for a height of 30.
    shape.addRoundedRect(QRectF(0.5, 0.5, width() - 1, h - 1), h / 2 - 0.5, h / 2 - 0.5);
    QLinearGradient fill(QPointF(0, 0), QPointF(width(), h));
    fill.setColorAt(0, kButtonLightBlue);
    fill.setColorAt(1, kButtonBlue);
    painter.fillPath(shape, fill);
  } else {
    shape.addEllipse(QRectF(0, h / 2 - kDot / 2, kDot, kDot));
    // The opacity also covers the outline drawn after the branch, so the whole dot dims while it
    // moves.
    painter.setOpacity(following_ ? 0.5 : 1.0);
    painter.fillPath(shape, kDotBlue);
  }
  painter.setPen(QPen(QColor(255, 255, 255, 148), 1));
  painter.drawPath(shape);
  if (!expanded_) return;
  painter.setOpacity(1);
  const QPixmap icon =
      SymbolIcon::pixmap(QStringLiteral("MagicFollowPasteIcon"), QSize(int(kIcon), int(kIcon)),
                         Qt::white, devicePixelRatioF());
  painter.drawPixmap(QPointF(kInset, h / 2 - kIcon / 2), icon);
  painter.setFont(MagicFollowPolicy::pasteButtonFont());
  painter.setPen(Qt::white);
  // The title starts at 11 + 14 + 6 = 31, after the icon and its gap.
  painter.drawText(QRectF(kInset + kIcon + kGap, 0, width(), h), Qt::AlignLeft | Qt::AlignVCenter,
                   title_);
}

void MagicFollowButtonView::mousePressEvent(QMouseEvent* event) {
  // The flag is set once and not cleared, so a view serves a single press; another dot needs a new
  // view.
  if (!expanded_ || event->button() != Qt::LeftButton || triggered_) return;
  triggered_ = true;
  if (onPrimaryMouseDown) onPrimaryMouseDown();
}

void MagicFollowButtonView::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  setPointerOver(true);
}

void MagicFollowButtonView::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  setPointerOver(false);
}

} // namespace olvu
