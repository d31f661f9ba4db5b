/*
 * Shows a toast and a banner, each hidden again by its own single-shot timer.
 */
#include "quickpaste/commands/quick_paste_transient_messages.h"

namespace olvu {

QuickPasteTransientMessages::QuickPasteTransientMessages(Clock& clock)
    : toastTimer_(clock.createTimer(Timer::Mode::SingleShot, [this] { toastVisible.set(false); })),
      bannerTimer_(
          clock.createTimer(Timer::Mode::SingleShot, [this] { bannerVisible.set(false); })) {}

void QuickPasteTransientMessages::showToast(const QString& message, bool isError) {
  // Text and error flag are set before visibility, so whoever reacts to the toast appearing finds
  // the new values.
  toastMessage.set(message);
  toastIsError.set(isError);
  toastVisible.set(true);
  toastTimer_->start(kToastDuration);
}

void QuickPasteTransientMessages::showBanner(const QString& message) {
  bannerMessage.set(message);
  bannerVisible.set(true);
  bannerTimer_->start(kBannerDuration);
}

} // namespace olvu
