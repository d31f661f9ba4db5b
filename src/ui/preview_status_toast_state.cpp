#include "ui/preview_status_toast_state.h"

#include "foundation/clock.h"

namespace olvu {

PreviewStatusToastState::PreviewStatusToastState(Clock& clock)
    : dismiss_(clock.createTimer(Timer::Mode::SingleShot, [this] { reset(true); })) {}

PreviewStatusToastState::~PreviewStatusToastState() = default;

void PreviewStatusToastState::show(const QString& text, bool error,
                                   std::chrono::milliseconds duration) {
  dismiss_->stop();
  message.set(text);
  isError.set(error);
  isVisible.set(true);
  // A duration of 0 still shows the toast for one turn of the event loop.
  dismiss_->start(duration);
}

void PreviewStatusToastState::reset(bool animated) {
  dismiss_->stop();
  animatesHide_ = animated;
  isVisible.set(false);
  message.set(QString());
  isError.set(false);
}

} // namespace olvu
