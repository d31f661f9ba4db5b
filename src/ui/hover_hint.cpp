/*
 * Decides when a hint shows, which of two bubbles carries it and where it sits. A report of the
 * pointer, from the hover intent or from the owner, fills the same fields; show() then picks the
 * bubble, sets its text, places it and raises it. Only the owner's path waits here through a
 * delayed call. Leaving cancels that call and hides both bubbles, which are made on first use and
 * kept for the next hint.
 */
#include "ui/hover_hint.h"

#include "ui/glass_callout_tooltip.h"
#include "ui/toolbar_hint_tooltip.h"
#include "ui/toolbar_hover_intent.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace olvu {

HoverHint::HoverHint(QWidget& host, Clock& clock, QObject* parent)
    : QObject(parent ? parent : &host), host_(host), clock_(clock) {}

HoverHint::~HoverHint() {
  pending_.cancel();
  // The bubbles are created in the host's window, not under this object, so they would outlive it.
  // The pointers are null if the window has already deleted them.
  if (bubble_) bubble_->deleteLater();
  if (callout_) callout_->deleteLater();
}

HoverHint* HoverHint::attach(QWidget& button, Clock& clock, const QString& text,
                             Placement placement) {
  auto* hint = new HoverHint(button, clock);
  // The hover intent already waited: the bubble shows as soon as it reports.
  new ToolbarHoverIntent(button, clock, kDelay, [hint, &button, text, placement](bool hovering) {
    if (!hovering) {
      hint->leave();
      return;
    }
    hint->key_ = QStringLiteral("button");
    hint->anchor_ = button.rect();
    // The longer side counts as the size: a button 30 by 20 moves its bubble by 30.
    hint->anchorSize_ = std::max(button.width(), button.height());
    hint->text_ = text;
    hint->placement_ = placement;
    hint->hovering_ = true;
    hint->show();
  });
  return hint;
}

void HoverHint::hover(const QString& key, const QRect& anchor, int anchorSize, const QString& text,
                      Placement placement) {
  // Compared before key_ is overwritten. The new anchor is stored in either case, so a call still
  // pending shows the bubble at the latest position.
  const bool same = hovering_ && key == key_;
  key_ = key;
  anchor_ = anchor;
  anchorSize_ = anchorSize;
  text_ = text;
  placement_ = placement;
  if (same) {
    if (isShown()) place();
    return;
  }
  // Has to come before hovering_ is set, since it clears that flag along with the old hint and its
  // pending call.
  leave();
  hovering_ = true;
  pending_ = DelayedCall::schedule(clock_, this, kDelay, [this] { show(); });
}

void HoverHint::leave() {
  hovering_ = false;
  pending_.cancel();
  // Read before hiding, so that the signal is sent only when a visible bubble really went.
  const bool wasShown = isShown();
  if (bubble_) bubble_->hide();
  if (callout_) callout_->hide();
  if (wasShown) Q_EMIT shownChanged();
}

QWidget* HoverHint::shownBubble() const {
  if (bubble_ && bubble_->isVisible()) return bubble_;
  if (callout_ && callout_->isVisible()) return callout_;
  return nullptr;
}

bool HoverHint::isShown() const {
  return shownBubble() != nullptr;
}

QString HoverHint::shownText() const {
  if (bubble_ && bubble_->isVisible()) return bubble_->text();
  if (callout_ && callout_->isVisible()) return callout_->text();
  return {};
}

QRect HoverHint::bubbleGeometry() const {
  QWidget* shown = shownBubble();
  return shown ? shown->geometry() : QRect();
}

void HoverHint::show() {
  if (!hovering_ || text_.isEmpty()) return;
  if (placement_ == Placement::CalloutAbove) {
    showCallout();
    return;
  }
  if (callout_) callout_->hide();
  if (!bubble_) {
    bubble_ = new ToolbarHintTooltip(host_.window());
    ToolbarHintTooltip::Style style;
    style.lineLimit = 1;
    bubble_->setStyle(style);
  }
  bubble_->setText(text_);
  // The size must be final here, because place() works back from the bubble's width and height.
  bubble_->resize(bubble_->sizeHint());
  place();
  bubble_->show();
  bubble_->raise();
  Q_EMIT shownChanged();
}

void HoverHint::showCallout() {
  if (bubble_) bubble_->hide();
  if (!callout_) {
    callout_ = new GlassCalloutTooltip(host_.window());
    GlassCalloutTooltip::Style style;
    style.maxWidth = kCalloutMaxWidth;
    style.lineLimit = 1;
    callout_->setStyle(style);
  }
  callout_->setText(text_);
  place();
  callout_->show();
  callout_->raise();
  Q_EMIT shownChanged();
}

void HoverHint::place() {
  if (placement_ == Placement::CalloutAbove) {
    // The tail's tip over the control's centre, kept inside the window sideways.
    QWidget* window = host_.window();
    const QRect anchor(host_.mapTo(window, anchor_.topLeft()), anchor_.size());
    const QSize size = callout_->size();
    // The 0.5 matches the callout's default tail anchor. A control 24 wide at x 100 has its centre
    // at 112; a callout 80 wide has its tail at 40, so it starts at 72.
    const int left = int(std::lround(anchor.left() + anchor.width() / 2.0 -
                                     GlassCalloutTooltip::tailCenterX(size.width(), 0.5)));
    // The upper bound never falls below 0, so a callout wider than the window starts at its left
    // edge.
    callout_->move(std::clamp(left, 0, std::max(0, window->width() - size.width())),
                   anchor.top() - anchorSize_);
    return;
  }
  // The bubble's bottom trailing corner sits at the control's, moved past the control by its
  // size and 8 more; kept inside the window sideways.
  QWidget* window = host_.window();
  const QRect anchor(host_.mapTo(window, anchor_.topLeft()), anchor_.size());
  const QSize size = bubble_->size();
  const int shift = anchorSize_ + 8;
  // QRect's bottom() and right() lie one short of the true edge, hence the + 1. For a control 24
  // high at y 50 the shift is 32: Below puts the bubble's bottom at 106, Above at 42, which is 8
  // over the control.
  const int bottom = anchor.bottom() + 1 + (placement_ == Placement::Below ? shift : -shift);
  const int left =
      std::clamp(anchor.right() + 1 - size.width(), 0, std::max(0, window->width() - size.width()));
  bubble_->move(left, bottom - size.height());
}

} // namespace olvu
