/*
 * Switches a box layout between a row and a column as the room or the items' preferred widths
 * change. Resizes, layout requests and new items all lead to arrange, which holds the one
 * decision.
 */
#include "settings/pages/settings_fit_or_stack.h"

#include <QBoxLayout>
#include <QResizeEvent>

#include <algorithm>

namespace olvu {

SettingsFitOrStack::SettingsFitOrStack(int horizontalSpacing, int verticalSpacing, QWidget* parent)
    : QWidget(parent), layout_(new QBoxLayout(QBoxLayout::LeftToRight, this)),
      horizontalSpacing_(horizontalSpacing), verticalSpacing_(verticalSpacing) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(horizontalSpacing);
  // The widget's own minimum (the widest item), not the side-by-side sum.
  layout_->setSizeConstraint(QLayout::SetNoConstraint);
  layout_->addStretch(1);
}

void SettingsFitOrStack::addItem(QWidget* item) {
  items_.append(item);
  // The index keeps the item ahead of the trailing stretch, which takes the spare room.
  layout_->insertWidget(int(items_.size()) - 1, item, 0, Qt::AlignLeft | Qt::AlignTop);
  arrange(width());
}

// Widths 100 and 120 with spacing 10 need 230, so 230 fits and 229 does not.
bool SettingsFitOrStack::fitsSideBySide(int available, const QList<int>& widths, int spacing) {
  if (widths.isEmpty()) return true;
  int needed = spacing * int(widths.size() - 1);
  for (const int w : widths)
    needed += w;
  return needed <= available;
}

QSize SettingsFitOrStack::sizeHint() const {
  return layout_->sizeHint();
}

QSize SettingsFitOrStack::minimumSizeHint() const {
  int width = 0;
  int height = 0;
  for (const QWidget* item : items_) {
    width = std::max(width, item->minimumSizeHint().width());
    // Heights 20 and 30 give 30 side by side; stacked with spacing 8 they give 58.
    height =
        stacked_ ? height + item->sizeHint().height() : std::max(height, item->sizeHint().height());
  }
  if (stacked_ && items_.size() > 1) height += verticalSpacing_ * int(items_.size() - 1);
  return QSize(width, height);
}

void SettingsFitOrStack::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange(event->size().width());
}

bool SettingsFitOrStack::event(QEvent* event) {
  // Arranged before the base class sees the event, so the direction is already right.
  if (event->type() == QEvent::LayoutRequest) arrange(width());
  return QWidget::event(event);
}

void SettingsFitOrStack::arrange(int width) {
  QList<int> widths;
  for (const QWidget* item : items_)
    widths.append(item->sizeHint().width());
  const bool stack = !fitsSideBySide(width, widths, horizontalSpacing_);
  // An unchanged mode stops here, so layout requests do not set off further geometry updates.
  if (stack == stacked_) return;
  stacked_ = stack;
  layout_->setDirection(stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  layout_->setSpacing(stack ? verticalSpacing_ : horizontalSpacing_);
  updateGeometry();
}

} // namespace olvu
