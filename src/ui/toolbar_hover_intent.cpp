/*
 * Filters a widget's enter, leave and hide events into a delayed report of true and an immediate
 * report of false, with isInside_ deciding which events count.
 */
#include "ui/toolbar_hover_intent.h"

#include <QEvent>
#include <QWidget>

namespace olvu {

ToolbarHoverIntent::ToolbarHoverIntent(QWidget& widget, Clock& clock,
                                       std::chrono::milliseconds delay,
                                       std::function<void(bool)> onChange)
    : QObject(&widget), clock_(clock), delay_(delay), onChange_(std::move(onChange)) {
  // Disabled widgets get no enter and leave events of their own; hover tracking still
  // reports them as hover events.
  widget.setAttribute(Qt::WA_Hover);
  widget.installEventFilter(this);
}

ToolbarHoverIntent::~ToolbarHoverIntent() {
  pending_.cancel();
}

bool ToolbarHoverIntent::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
  case QEvent::Enter:
  case QEvent::HoverEnter:
    // One entry can arrive as both Enter and HoverEnter; only the first may start the delay, or
    // the second would schedule it again.
    if (isInside_) break;
    isInside_ = true;
    pending_ = DelayedCall::schedule(clock_, this, delay_, [this] {
      if (onChange_) onChange_(true);
    });
    break;
  case QEvent::Leave:
  case QEvent::HoverLeave:
  case QEvent::Hide:
    if (!isInside_) break;
    isInside_ = false;
    pending_.cancel();
    // Also sent when the pointer leaves before the delay is over, so false can come without a true
    // before it.
    if (onChange_) onChange_(false);
    break;
  default:
    break;
  }
  return QObject::eventFilter(watched, event);
}

} // namespace olvu
