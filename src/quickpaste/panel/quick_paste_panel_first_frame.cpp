#include "quickpaste/panel/quick_paste_panel_first_frame.h"

#include "foundation/clock.h"

#include <QEvent>
#include <QWindow>

namespace olvu {

QuickPastePanelFirstFrame::QuickPastePanelFirstFrame(QWindow& window, Clock& clock)
    : window_(&window),
      longestWait_(clock.createTimer(Timer::Mode::SingleShot, [this] { release(); })) {
  window.installEventFilter(this);
}

QuickPastePanelFirstFrame::~QuickPastePanelFirstFrame() {
  if (window_) window_->removeEventFilter(this);
}

void QuickPastePanelFirstFrame::awaitDrawing() {
  awaiting_ = true;
  longestWait_->start(kLongestWait);
}

void QuickPastePanelFirstFrame::later(QObject* context, std::function<void()> work) {
  held_.emplace_back(context, std::move(work));
  if (!awaiting_) release();
}

bool QuickPastePanelFirstFrame::eventFilter(QObject* watched, QEvent* event) {
  // The exposure is handled after this filter, drawing and flushing the whole window before
  // the event loop turns again: the held work runs after that. A window hidden before it drew
  // waits for nothing more.
  if (!awaiting_ || watched != window_) return false;
  if ((event->type() == QEvent::Expose && window_->isExposed()) || event->type() == QEvent::Hide)
    release();
  return false;
}

void QuickPastePanelFirstFrame::release() {
  awaiting_ = false;
  longestWait_->stop();
  for (auto& [context, work] : std::exchange(held_, {})) {
    if (!context) continue;
    QMetaObject::invokeMethod(
        context.data(),
        [context, work = std::move(work)] {
          if (context) work();
        },
        Qt::QueuedConnection);
  }
}

} // namespace olvu
