/*
 * Draws a pinned picture in one of three states and turns pointer input into window moves, resizes
 * and callbacks. state_ selects the painter, the hit testing and the shape given to the window;
 * collapse() starts the ticker and tick() ends the shrink by elapsed time. Painting and hit
 * testing share the same rectangle methods, derived from the widget's size, so the two stay in
 * step. A press on a button, the picture or the handle is only recorded; the move or release after
 * it acts. Callbacks run through later(), and a change of state, size or hint calls for
 * publishShape().
 */
#include "features/pinned/pinned_image_view.h"

#include "features/pinned/pinned_frame_updates.h"
#include "features/pinned/pinned_window.h"
#include "foundation/clock.h"
#include "platform/screens.h"
#include "ui/easing.h"
#include "ui/hover_hint.h"
#include "ui/interface_font.h"
#include "ui/symbol_cursor.h"
#include "ui/symbol_icon.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadialGradient>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace olvu {

namespace {

// Repaint interval while collapsing, about 62 frames a second.
constexpr std::chrono::milliseconds kTick{16};
constexpr double kBadgeFontSize = 13;
// Long badge text shrinks to 72% of its size at the least; what still does not fit is elided.
constexpr double kBadgeMinimumScale = 0.72;
constexpr double kBadgePadding = 8;
constexpr double kBadgeMinimumHeight = 24;
constexpr double kImageShadowOpacity = 0.22;
constexpr double kCollapseGlyph = 12;
constexpr double kButtonGlyph = 16;
constexpr double kHandleGlyph = 11;

const QString kCollapseSymbol = QStringLiteral("arrow.down.right.and.arrow.up.left");

// A soft shadow under a shape: a few widening strokes of falling opacity, offset down.
void paintSoftShadow(QPainter& painter, const QPainterPath& shape, double opacity, double radius,
                     double yOffset) {
  painter.save();
  painter.translate(0, yOffset);
  painter.setBrush(Qt::NoBrush);
  // All strokes share one faint alpha, and the fall-off comes from their overlap. A stroke of
  // width 2 * i reaches i outward from the edge, so with radius 4 a point just outside the shape
  // lies under four strokes and a point 3.5 away under one.
  const int steps = std::max(2, int(radius));
  for (int i = steps; i >= 1; --i) {
    QColor c(0, 0, 0);
    c.setAlphaF(opacity / steps * 0.9);
    painter.setPen(QPen(c, 2.0 * i, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(shape);
  }
  QColor fill(0, 0, 0);
  fill.setAlphaF(opacity);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawPath(shape);
  painter.restore();
}

// A blurred disc, drawn once: a radial fall-off from the disc's edge over the blur radius.
QPixmap blurredDisc(double diameter, double blur, double opacity) {
  // The side leaves twice the blur free around the disc. For diameter 54 and blur 10 it is 94 and
  // outer is 47, which puts the stops at 17/47 (full), 27/47 (half, on the disc's edge) and 1
  // (clear).
  const int side = int(std::ceil(diameter + 4 * blur));
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const double outer = diameter / 2 + 2 * blur;
  QRadialGradient gradient(QPointF(side / 2.0, side / 2.0), outer);
  QColor full(0, 0, 0);
  full.setAlphaF(opacity);
  QColor half = full;
  half.setAlphaF(opacity / 2);
  gradient.setColorAt(0, full);
  // A blur larger than the disc's radius would make this position negative, outside the 0 to 1 a
  // gradient accepts, so it is held at the centre.
  gradient.setColorAt(std::max(0.0, (diameter / 2 - blur) / outer), full);
  gradient.setColorAt(diameter / 2 / outer, half);
  gradient.setColorAt(1, Qt::transparent);
  painter.setPen(Qt::NoPen);
  painter.setBrush(gradient);
  painter.drawEllipse(QPointF(side / 2.0, side / 2.0), outer, outer);
  return QPixmap::fromImage(image);
}

// The picture drawn to fill `target` (cropped to keep its aspect ratio).
void drawFilled(QPainter& painter, const QImage& image, const QRectF& target) {
  if (image.isNull() || target.isEmpty()) return;
  // The larger ratio makes the picture cover the target on both axes. A 400x200 picture in a 54x54
  // target gives 0.135 and 0.27; with 0.27 the source is 200x200 picture pixels, taken from x =
  // 100 so that both ends lose the same amount.
  const double scale = std::max(target.width() / image.width(), target.height() / image.height());
  const QSizeF source(target.width() / scale, target.height() / scale);
  const QRectF from((image.width() - source.width()) / 2, (image.height() - source.height()) / 2,
                    source.width(), source.height());
  painter.drawImage(target, image, from);
}

} // namespace

PinnedImageView::PinnedImageView(const QImage& image, const PinnedImageMetadata& metadata,
                                 const QSizeF& displaySize, const PinnedImageLayout& layout,
                                 bool preservesInitialImageDisplaySize, Screens& screens,
                                 Clock& clock, PinnedImageViewActions actions, QWidget* parent)
    : QWidget(parent), image_(image), metadata_(metadata), displaySize_(displaySize),
      layout_(layout), preserves_(preservesInitialImageDisplaySize), screens_(screens),
      clock_(clock), actions_(std::move(actions)),
      ticker_(clock.createTimer(Timer::Mode::Repeating, [this] { tick(); })),
      hint_(new HoverHint(*this, clock, this)) {
  // Without tracking, Qt sends moves only while a button is held, and hovering would change
  // neither cursor nor hint.
  setMouseTracking(true);
  setAttribute(Qt::WA_TranslucentBackground);
  // The glow depends on the layout alone, so it is rendered once here and merely positioned on
  // each paint.
  glow_ = blurredDisc(layout_.collapsedBallDiameter, layout_.collapsedBallOuterGlowRadius,
                      layout_.collapsedBallOuterGlowOpacity);
  startMove_ = [](QWindow& window) { return window.startSystemMove(); };
  presentMenu_ = [this](const QPoint& global, const QList<QString>& titles,
                        std::function<void(int)> chosen) {
    // popup() returns at once, so the menu must outlive this call; it deletes itself when closed,
    // and the view owns it until then.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int i = 0; i < titles.size(); ++i)
      menu->addAction(titles[i], this, [chosen, i] { chosen(i); });
    menu->popup(global);
  };
  // The bubble is part of the published shape while it shows, so the shape must follow it in both
  // directions.
  connect(hint_, &HoverHint::shownChanged, this, [this] { publishShape(); });
}

PinnedImageView::~PinnedImageView() = default;

double PinnedImageView::collapseProgress() const {
  // Zero also once Collapsed: the value has meaning only during the shrink, and state() tells the
  // two ends apart.
  if (state_ != State::Collapsing) return 0;
  const std::chrono::milliseconds elapsed = clock_.monotonic() - collapseStart_;
  // A paint can come after the duration has run out but before tick() changes the state; the clamp
  // keeps paintCollapsing from going past the ball.
  return std::clamp(
      Easing::easeOut(layout_.pinCollapseAnimationDuration.count() / 1000.0).progress(elapsed), 0.0,
      1.0);
}

void PinnedImageView::collapse() {
  // A second call during the shrink neither restarts the clock nor reports another collapse.
  if (state_ != State::Expanded) return;
  hint_->leave();
  state_ = State::Collapsing;
  collapseStart_ = clock_.monotonic();
  ticker_->start(kTick);
  // Reported as the animation starts, not when it ends. The deferral lets the handler run with the
  // state, start time and published shape already in place.
  later([this] {
    if (actions_.onCollapse) actions_.onCollapse();
  });
  update();
  publishShape();
}

void PinnedImageView::expand() {
  // Works from any state. Stopping the ticker ends a shrink still under way, and since the state
  // is no longer Collapsing, tick() cannot turn the view into a ball afterwards.
  ticker_->stop();
  state_ = State::Expanded;
  update();
  publishShape();
  later([this] {
    if (actions_.onExpand) actions_.onExpand();
  });
}

void PinnedImageView::setLocked(bool locked) {
  if (locked_ == locked) return;
  locked_ = locked;
  // No new shape is published, because the cover fills the same outline as the picture it
  // replaces.
  update();
}

void PinnedImageView::tick() {
  // Elapsed time ends the shrink, not a count of ticks, so late ticks do not lengthen it by more
  // than their own delay. With a duration of 300 ms and punctual ticks, the nineteenth, at 304 ms,
  // ends it.
  if (state_ == State::Collapsing &&
      clock_.monotonic() - collapseStart_ >= layout_.pinCollapseAnimationDuration) {
    ticker_->stop();
    state_ = State::Collapsed;
    publishShape();
  }
  update();
}

QSizeF PinnedImageView::minimumContentSize() const {
  // Collapsing already counts as small, so the window can be shrunk to the ball's size while the
  // animation runs.
  if (state_ != State::Expanded) {
    const double side = layout_.collapsedWindowSide();
    return QSizeF(side, side);
  }
  // The reserved height is added here and taken off again in imageRect(), which leaves a strip
  // under the picture for the hints.
  return QSizeF(layout_.minimumExpandedWindowSize.width(),
                layout_.minimumExpandedWindowSize.height() + layout_.controlTooltipReservedHeight);
}

QRectF PinnedImageView::imageRect() const {
  const double sp = layout_.shadowPadding;
  const double reserved = layout_.controlTooltipReservedHeight;
  const double minW = layout_.minimumExpandedWindowSize.width();
  const double minH = layout_.minimumExpandedWindowSize.height();
  const double availW = width();
  const double availH = height();
  // The box is what remains for the picture after the shadow padding and the hint strip. Its lower
  // bounds lay out a window that is too small as if it had the minimum size, so the content is cut
  // off rather than squeezed to nothing.
  const double boxW = std::max(minW - 2 * sp, availW - 2 * sp);
  const double boxH = std::max(minH - 2 * sp, availH - 2 * sp - reserved);
  const double dW = displaySize_.width();
  const double dH = displaySize_.height();
  double fitW = 0;
  double fitH = 0;
  const QSizeF minimum = minimumContentSize();
  // At the minimum size a small picture keeps its own size instead of growing to fill the box:
  // 40x30 in a 100x100 box stays 40x30, where the other branch would give 100x75. The extra 1
  // absorbs fractions in the window size.
  if (preserves_ && availW <= minimum.width() + 1 && availH <= minimum.height() + 1) {
    fitW = std::max(std::round(dW), 1.0);
    fitH = std::max(std::round(dH), 1.0);
  } else {
    // The smaller ratio fits the whole picture. With padding 10, a strip of 30 and a 420x350
    // widget the box is 400x300; an 800x400 display size gives min(0.75, 0.5) = 0.5, so 400x200,
    // centred at (10, 60). The floors of 1 prevent division by zero.
    const double s =
        std::min(std::max(boxH, 1.0) / std::max(dH, 1.0), std::max(boxW, 1.0) / std::max(dW, 1.0));
    fitW = std::max(std::round(dW * s), 1.0);
    fitH = std::max(std::round(dH * s), 1.0);
  }
  // Each side is capped separately, which matters for the preserved size above, as it has not been
  // fitted to the box.
  const double w = std::max(std::round(std::min(boxW, fitW)), 1.0);
  const double h = std::max(std::round(std::min(boxH, fitH)), 1.0);
  // Laid out against the top-right corner, which stays while the window changes size.
  const double originX = availW - std::max(availW, minW);
  // originX is zero unless the window is narrower than the minimum. At 80 wide with a minimum of
  // 120 it is -40, so the left part falls outside.
  return QRectF(originX + sp + (boxW - w) / 2, sp + (boxH - h) / 2, w, h);
}

QRectF PinnedImageView::badgeRect() const {
  const QRectF image = imageRect();
  QFont font = interfaceFont(kBadgeFontSize);
  const double textWidth = QFontMetricsF(font).horizontalAdvance(badgeText());
  // Keeps the badge clear of the collapse button on the same row: an inset at either end, the
  // button and a gap of 8 are taken off. A 300 wide picture with insets of 10 and a button of 28
  // leaves 244.
  const double maxWidth = std::max(
      image.width() - 2 * layout_.controlHorizontalInset - layout_.collapseButtonSize - 8, 1.0);
  const double width = std::min(textWidth + 2 * kBadgePadding, maxWidth);
  return QRectF(image.left() + layout_.controlHorizontalInset,
                image.top() + layout_.metadataTopInset, width, kBadgeMinimumHeight);
}

QRectF PinnedImageView::controlRect(Control control) const {
  const QRectF image = imageRect();
  const double b = layout_.collapseButtonSize;
  // The close button sits in the bottom right corner, with download to its left and collapse above
  // it in the same column.
  const double right = image.right() - layout_.controlHorizontalInset - b;
  const double bottom = image.bottom() - layout_.controlBottomInset - b;
  switch (control) {
  case Control::Collapse:
    return QRectF(right, image.top() + layout_.metadataTopInset, b, b);
  case Control::Close:
    return QRectF(right, bottom, b, b);
  case Control::Download:
    return QRectF(right - layout_.controlButtonSpacing - b, bottom, b, b);
  case Control::ResizeHandle:
    return QRectF(image.left(), image.bottom() - layout_.resizeHandleSize, layout_.resizeHandleSize,
                  layout_.resizeHandleSize);
  case Control::Image:
    return image;
  case Control::None:
    break;
  }
  return {};
}

PinnedImageView::Control PinnedImageView::controlAt(const QPointF& point) const {
  if (state_ != State::Expanded) return Control::None;
  // The small controls lie on top of the picture, so they are tested before it. Where they overlap
  // on a tiny picture, the earlier one in this list wins.
  for (const Control control :
       {Control::Collapse, Control::Download, Control::Close, Control::ResizeHandle})
    if (controlRect(control).contains(point)) return control;
  if (imageRect().contains(point)) return Control::Image;
  return Control::None;
}

QRectF PinnedImageView::ballRect() const {
  const double side = layout_.collapsedWindowSide();
  const double pad = layout_.collapsedShadowPadding;
  // Measured from the right edge, so the ball holds its place while the window is still wide. With
  // a side of 78 and padding of 12, x is 12 in a 78 wide window and 234 in a 300 wide one.
  return QRectF(width() - side + pad, pad, layout_.collapsedBallDiameter,
                layout_.collapsedBallDiameter);
}

void PinnedImageView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  switch (state_) {
  case State::Expanded:
    paintExpanded(painter);
    break;
  case State::Collapsing:
    paintCollapsing(painter, collapseProgress());
    break;
  case State::Collapsed:
    paintCollapsed(painter);
    break;
  }
}

// The floating controls' look: a dark translucent fill, a faint white ring, a soft shadow.
void PinnedImageView::paintChrome(QPainter& painter, const QPainterPath& shape) {
  // Painted before the fill, so the translucent shape darkens over its own shadow.
  paintSoftShadow(painter, shape, layout_.floatingIconShadowOpacity * 0.5, 2, 1);
  QColor fill(0, 0, 0);
  fill.setAlphaF(layout_.floatingIconBackgroundOpacity);
  QColor ring(255, 255, 255);
  ring.setAlphaF(layout_.floatingIconStrokeOpacity);
  painter.setPen(QPen(ring, 1));
  painter.setBrush(fill);
  painter.drawPath(shape);
}

void PinnedImageView::paintButton(QPainter& painter, const QRectF& rect, const QString& symbol,
                                  double glyph) {
  QPainterPath disc;
  // The ring is 1 wide and centred on the path; the half pixel inset keeps its outer half inside
  // the rectangle.
  disc.addEllipse(rect.adjusted(0.5, 0.5, -0.5, -0.5));
  paintChrome(painter, disc);
  QColor ink(255, 255, 255);
  ink.setAlphaF(layout_.floatingIconForegroundOpacity);
  const QPixmap icon =
      SymbolIcon::pixmap(symbol, QSize(int(glyph), int(glyph)), ink, devicePixelRatioF());
  painter.drawPixmap(QPointF(rect.center().x() - glyph / 2, rect.center().y() - glyph / 2), icon);
}

void PinnedImageView::paintLockCover(QPainter& painter, const QPainterPath& shape) {
  painter.save();
  painter.setPen(Qt::NoPen);
  // The fill is opaque, and the callers draw this instead of the picture, not over it.
  painter.setBrush(QColor(38, 38, 42));
  painter.drawPath(shape);
  const QRectF bounds = shape.boundingRect();
  // The lock takes at most half of the shorter side: 27 on a 54 wide ball, 28 on anything from 56
  // up.
  const double side = std::min({28.0, bounds.width() / 2, bounds.height() / 2});
  const QPixmap lock = SymbolIcon::pixmap(QStringLiteral("lock.fill"), QSize(int(side), int(side)),
                                          QColor(255, 255, 255, 200), devicePixelRatioF());
  painter.drawPixmap(QPointF(bounds.center().x() - side / 2, bounds.center().y() - side / 2), lock);
  painter.restore();
}

void PinnedImageView::paintExpanded(QPainter& painter) {
  const QRectF image = imageRect();
  QPainterPath shape;
  shape.addRect(image);
  paintSoftShadow(painter, shape, kImageShadowOpacity, 4, 2);
  // Only the picture is hidden. The badge and the controls below are still painted and still
  // answer while locked.
  if (locked_) {
    paintLockCover(painter, shape);
  } else {
    painter.drawImage(image, image_);
  }

  // The size badge.
  const QRectF badge = badgeRect();
  QPainterPath capsule;
  capsule.addRoundedRect(badge, badge.height() / 2, badge.height() / 2);
  paintChrome(painter, capsule);
  QFont font = interfaceFont(kBadgeFontSize);
  const double room = badge.width() - 2 * kBadgePadding;
  const double natural = QFontMetricsF(font).horizontalAdvance(badgeText());
  // True only when badgeRect() had to cap the width. Text of 120 in a room of 90 is scaled by 0.75
  // and fits; in a room of 60 the scale stops at 0.72 and the rest is elided.
  if (natural > room && natural > 0)
    font.setPointSizeF(font.pointSizeF() * std::max(kBadgeMinimumScale, room / natural));
  painter.setFont(font);
  painter.setPen(Qt::white);
  // Measured again with the reduced font, since the earlier width no longer applies.
  const QString text =
      QFontMetricsF(font).elidedText(badgeText(), Qt::ElideRight, std::max(room, 1.0));
  painter.drawText(badge.adjusted(kBadgePadding, 0, -kBadgePadding, 0), Qt::AlignCenter, text);

  paintButton(painter, controlRect(Control::Collapse), kCollapseSymbol, kCollapseGlyph);
  paintButton(painter, controlRect(Control::Download), layout_.downloadButtonSystemImageName,
              kButtonGlyph);
  paintButton(painter, controlRect(Control::Close), layout_.exitButtonSystemImageName,
              kButtonGlyph);
  // The resize handle's glyph, centred in its corner square.
  const QRectF handle = controlRect(Control::ResizeHandle);
  const double g = layout_.resizeHandleGlyphSize;
  // Only the painted disc takes the glyph size; controlAt() still tests the whole corner square.
  paintButton(painter, QRectF(handle.center().x() - g / 2, handle.center().y() - g / 2, g, g),
              layout_.resizeHandleSystemImage, kHandleGlyph);
}

void PinnedImageView::paintCollapsing(QPainter& painter, double p) {
  const double d = layout_.collapsedBallDiameter;
  // Everything moves linearly in p, which is already eased. From 400x300 to a 54 ball, p = 0.5
  // gives 227x177 with a corner radius of 13.5; at p = 1 the radius is 27 and the rectangle has
  // become the ball's circle.
  const double w = displaySize_.width() + (d - displaySize_.width()) * p;
  const double h = displaySize_.height() + (d - displaySize_.height()) * p;
  const double pad =
      layout_.shadowPadding + (layout_.collapsedShadowPadding - layout_.shadowPadding) * p;
  // The right edge stays pad away from the widget's right edge and the top stays at pad, so a
  // window changing width meanwhile moves the picture only sideways and never scales it.
  const QRectF rect(width() - (w + 2 * pad) + pad, pad, w, h);
  QPainterPath shape;
  shape.addRoundedRect(rect, d / 2 * p, d / 2 * p);
  paintSoftShadow(painter, shape, kImageShadowOpacity, 4, 2);
  if (locked_) return paintLockCover(painter, shape);
  painter.save();
  // The clip rounds the picture's corners; save and restore keep it from reaching later painting.
  painter.setClipPath(shape);
  drawFilled(painter, image_, rect);
  painter.restore();
}

void PinnedImageView::paintCollapsed(QPainter& painter) {
  const QRectF ball = ballRect();
  // The outer glow, then the contact shadow, both drawn from one blurred disc.
  const QPointF centre = ball.center();
  // The pixmap is larger than the ball by its fall-off, so it is centred by its own size and then
  // shifted by the glow's offset.
  painter.drawPixmap(
      QPointF(centre.x() - glow_.width() / 2.0,
              centre.y() + layout_.collapsedBallOuterGlowYOffset - glow_.height() / 2.0),
      glow_);
  QPainterPath disc;
  disc.addEllipse(ball);
  paintSoftShadow(painter, disc, layout_.collapsedBallContactShadowOpacity,
                  layout_.collapsedBallContactShadowRadius / 2, 1.5);
  if (locked_) return paintLockCover(painter, disc);
  painter.save();
  painter.setClipPath(disc);
  drawFilled(painter, image_, ball);
  painter.restore();
}

void PinnedImageView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The rectangles depend on the widget's size, so the last published shape is out of date after a
  // resize.
  publishShape();
}

void PinnedImageView::publishShape() {
  PinnedWindow* window = pinnedWindow();
  // Null whenever the top-level widget is not a PinnedWindow, for example when the view stands
  // alone; there is then no shape to keep.
  if (!window) return;
  QPainterPath shape;
  switch (state_) {
  case State::Expanded:
    // The margin is larger below because the shadow is offset downwards.
    shape.addRect(imageRect().adjusted(-1, -1, 1, 3));
    break;
  case State::Collapsing:
    // The whole widget is used while shrinking, so the shape need not be published again on each
    // tick; tick() narrows it to the ball at the end.
    shape.addRect(rect());
    break;
  case State::Collapsed:
    shape.addEllipse(ballRect().adjusted(-1, -1, 1, 2));
    break;
  }
  if (hint_->isShown()) shape.addRect(QRectF(hint_->bubbleGeometry()));
  // Up to here the shape is in the view's coordinates; the window needs it in its own.
  window->setPaintedShape(shape.translated(QPointF(mapTo(window, QPoint(0, 0)))));
}

PinnedWindow* PinnedImageView::pinnedWindow() const {
  return qobject_cast<PinnedWindow*>(window());
}

QPointF PinnedImageView::globalPointer(const QPointF& qtGlobal) const {
  // The resize rules combine pointer offsets with window frames, so the pointer must be in the
  // same screen coordinates as those frames before it is used.
  return ScreenSpace::fromQt(qtGlobal, screens_.primaryQtGeometry());
}

void PinnedImageView::later(std::function<void()> action) {
  // The view is the timer's context object, so Qt drops the call if the view is destroyed first.
  // That is why the callers' lambdas may capture a plain this.
  QTimer::singleShot(0, this, std::move(action));
}

QString PinnedImageView::text(const char* source) const {
  const QString key = QString::fromUtf8(source);
  // Without a translator the source text itself is shown.
  return actions_.localized ? actions_.localized(key) : key;
}

void PinnedImageView::showBallMenu(const QPoint& global) {
  QPointer<PinnedImageView> self(this);
  presentMenu_(global, {text("粘贴"), text("退出")}, [self](int chosen) {
    // The choice arrives whenever the presenter reports it, by which time the view may be gone.
    if (!self) return;
    self->later([self, chosen] {
      if (!self) return;
      // The index follows the order of the titles above: 0 pastes and any other value deletes. A
      // new entry needs a change here too.
      const auto& action = chosen == 0 ? self->actions_.onPaste : self->actions_.onDelete;
      if (action) action();
    });
  });
}

void PinnedImageView::mousePressEvent(QMouseEvent* event) {
  const QPointF at = event->position();
  // Clears what an earlier press may have left behind if its release never arrived.
  pressAt_.reset();
  pressedControl_ = Control::None;
  if (state_ == State::Collapsed) {
    if (!ballRect().contains(at)) return event->ignore();
    // Control-click opens the menu as a right click does (Super+click is the window
    // manager's own).
    if (event->button() == Qt::RightButton ||
        (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)))
      return showBallMenu(event->globalPosition().toPoint());
    // Not a move yet: the same press may be the first half of the double click that expands the
    // ball.
    if (event->button() == Qt::LeftButton) pressAt_ = event->globalPosition().toPoint();
    return;
  }
  // Presses during the shrink do nothing, as the controls are no longer painted.
  if (state_ != State::Expanded || event->button() != Qt::LeftButton) return;
  hint_->leave();
  const Control control = controlAt(at);
  if (control == Control::ResizeHandle) {
    PinnedWindow* window = pinnedWindow();
    if (!window) return;
    // Later moves are worked out from this starting frame and pointer, not from the previous move,
    // so rounding and limits do not add up over a drag.
    resize_ = Resize{window->frame(), globalPointer(event->globalPosition()), std::nullopt};
    // Each drag gets its own updater. Moves propose frames to it at the layout's interval setting,
    // and the release flushes it.
    updates_ = std::make_unique<PinnedFrameUpdates>(
        clock_, layout_.resizeFrameUpdateInterval,
        [window] { return PinnedGeometry::integral(window->frame()); },
        [window](const QRectF& frame) { window->setFrame(frame); });
    return;
  }
  // Buttons act on release, so sliding off one before letting go cancels it.
  if (control == Control::Collapse || control == Control::Download || control == Control::Close) {
    pressedControl_ = control;
    return;
  }
  // Reached for the picture and for the margin around it, so both can drag the window.
  pressAt_ = event->globalPosition().toPoint();
}

void PinnedImageView::mouseMoveEvent(QMouseEvent* event) {
  if (resize_ && updates_) {
    const QPointF offset = globalPointer(event->globalPosition()) - resize_->startMouse;
    const PinnedResizeMode mode =
        PinnedResize::lockedMode(PinnedResizeMode::AspectRatio, offset, resize_->locked);
    // The display is chosen by the starting frame, so the limits stay the same throughout a drag
    // even if the pointer crosses to another display. With no match, the starting frame itself is
    // the limit.
    const std::optional<DisplayInfo> display =
        PinnedGeometry::screenContaining(screens_.displays(), resize_->startFrame);
    const QRectF visible = display ? display->visibleFrame : resize_->startFrame;
    updates_->propose(PinnedResize::handleFrame(resize_->startFrame, offset, minimumContentSize(),
                                                visible, mode));
    return;
  }
  // Small jitter stays a click. With a drag distance of 10, moving 6 right and 4 down reaches it,
  // since the two are added.
  if (pressAt_ && (event->buttons() & Qt::LeftButton) &&
      (event->globalPosition().toPoint() - *pressAt_).manhattanLength() >=
          QApplication::startDragDistance()) {
    // Cleared before the move starts, so one press starts one move; the window manager may then
    // keep the release to itself.
    pressAt_.reset();
    // The handle is null until the native window exists.
    if (QWindow* handle = window()->windowHandle(); handle && startMove_) startMove_(*handle);
    return;
  }
  updateCursorAndHint(event->position());
}

void PinnedImageView::mouseReleaseEvent(QMouseEvent* event) {
  pressAt_.reset();
  if (resize_) {
    // Applies the last proposed frame, so the window ends where the pointer was let go.
    if (updates_) updates_->flush();
    resize_.reset();
    return;
  }
  // Emptied whatever happens next, so one press can trigger its button once at most.
  const Control pressed = std::exchange(pressedControl_, Control::None);
  if (pressed == Control::None || controlAt(event->position()) != pressed) return;
  switch (pressed) {
  case Control::Collapse:
    collapse();
    break;
  case Control::Download:
    later([this] {
      if (actions_.onDownload) actions_.onDownload();
    });
    break;
  case Control::Close:
    // The handler may destroy the view, so it must not run inside the view's own mouse event.
    later([this] {
      if (actions_.onDelete) actions_.onDelete();
    });
    break;
  default:
    break;
  }
}

void PinnedImageView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (state_ == State::Collapsed && ballRect().contains(event->position())) {
    // Control-click means the menu here too, so two quick ones do not expand the ball.
    if (event->modifiers() & Qt::ControlModifier)
      return showBallMenu(event->globalPosition().toPoint());
    // The release that follows finds no pressed control, so the button now under the pointer is
    // not triggered.
    return expand();
  }
  // A double click on the picture pastes it; one on the margin around it does nothing.
  if (controlAt(event->position()) == Control::Image) {
    later([this] {
      if (actions_.onPaste) actions_.onPaste();
    });
    return;
  }
  // Qt delivers the second of two quick presses here instead of to mousePressEvent, so it is
  // passed on. Otherwise a rapid second click on a button, or a quick grab of the resize handle,
  // would be lost.
  mousePressEvent(event);
}

void PinnedImageView::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  hint_->leave();
  unsetCursor();
}

void PinnedImageView::updateCursorAndHint(const QPointF& point) {
  if (state_ == State::Collapsed) {
    unsetCursor();
    return;
  }
  const Control control = controlAt(point);
  // Stays empty for the picture and the margin, which have no hint.
  QString hint;
  switch (control) {
  case Control::Collapse:
    hint = text("收起钉图");
    break;
  case Control::Download:
    hint = text("下载钉图");
    break;
  case Control::Close:
    hint = text("关闭钉图");
    break;
  case Control::ResizeHandle:
    hint = text("拖动调整大小");
    break;
  default:
    break;
  }
  if (control == Control::ResizeHandle)
    setCursor(symbolCursor(layout_.resizeHandleSystemImage));
  else if (control == Control::Image || control == Control::None)
    setCursor(Qt::OpenHandCursor);
  else
    unsetCursor();
  if (hint.isEmpty()) return hint_->leave();
  // Widened to whole pixels so that it still covers the control: edges at 10.4 and 38.4 become 10
  // and 39.
  const QRect anchor = controlRect(control).toAlignedRect();
  // The control's number serves as a key that differs from one control to the next.
  hint_->hover(QString::number(int(control)), anchor, anchor.height(), hint,
               HoverHint::Placement::Below);
}

} // namespace olvu
