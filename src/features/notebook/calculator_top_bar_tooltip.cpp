/*
 * Shows a button's hint in a bubble that belongs to the window and not to the button. Hover
 * reports, title changes and alignment changes all end in refresh, the one place that decides
 * whether the bubble is visible and where it stands. A hint already on screen therefore follows
 * its button's state without waiting for a new hover.
 */
#include "features/notebook/calculator_top_bar_tooltip.h"

#include "ui/toolbar_hint_tooltip.h"
#include "ui/toolbar_hover_intent.h"

#include <QWidget>

namespace olvu {

// The button is also the parent, so the hint is deleted with it and the stored reference does not
// outlive its target.
CalculatorTopBarTooltip::CalculatorTopBarTooltip(QWidget& button, Clock& clock, int buttonSize)
    : QObject(&button), button_(button), buttonSize_(buttonSize) {
  new ToolbarHoverIntent(button, clock, kHoverDelay,
                         [this](bool hovering) { setHovering(hovering); });
}

// With a button 28 wide at (100, 7) and a bubble 60 wide, centring gives x = 100 + (28 - 60) / 2 =
// 84 and trailing gives 100 + 28 - 60 = 68; y is 7 + 28 + 8 = 43 for both.
QPoint CalculatorTopBarTooltip::bubbleOrigin(const QRect& button, QSize bubbleSize, int buttonSize,
                                             CalculatorTopBarTooltipHorizontalAlignment alignment) {
  const int y = button.top() + buttonSize + 8;
  if (alignment == CalculatorTopBarTooltipHorizontalAlignment::Trailing)
    return {button.left() + button.width() - bubbleSize.width(), y};
  return {button.left() + (button.width() - bubbleSize.width()) / 2, y};
}

void CalculatorTopBarTooltip::setTitle(const QString& title) {
  if (title == title_) return;
  title_ = title;
  refresh();
}

void CalculatorTopBarTooltip::setHorizontalAlignment(
    CalculatorTopBarTooltipHorizontalAlignment alignment) {
  alignment_ = alignment;
  refresh();
}

// The pointer is empty before the first show and again if the window has deleted the bubble, so it
// is tested first.
bool CalculatorTopBarTooltip::isShown() const {
  return bubble_ && bubble_->isVisible();
}

QString CalculatorTopBarTooltip::shownText() const {
  return isShown() ? bubble_->text() : QString();
}

void CalculatorTopBarTooltip::setHovering(bool hovering) {
  isHovering_ = hovering;
  refresh();
}

void CalculatorTopBarTooltip::refresh() {
  const bool show = isHovering_ && !title_.isEmpty();
  if (!show) {
    if (bubble_) bubble_->hide();
    return;
  }
  // The bubble lives in the window, above every band, so the bar does not clip it.
  QWidget* window = button_.window();
  // Created at the first show and then reused; after the window deletes it, the QPointer reads
  // null and a new one is made.
  if (!bubble_) bubble_ = new ToolbarHintTooltip(window);
  // The text goes in before the move, because the placement below depends on the bubble's size.
  bubble_->setText(title_);
  // The bubble is a child of the window, so the button's corner must be translated to window
  // coordinates first.
  const QRect buttonRect(button_.mapTo(window, QPoint(0, 0)), button_.size());
  bubble_->move(bubbleOrigin(buttonRect, bubble_->size(), buttonSize_, alignment_));
  bubble_->show();
  bubble_->raise();
}

} // namespace olvu
