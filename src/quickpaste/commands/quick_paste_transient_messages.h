#pragma once

#include "foundation/clock.h"
#include "foundation/published.h"

#include <QString>

#include <chrono>
#include <memory>

namespace olvu {

// The panel's two transient messages: the status toast (2.2 s) and the file-not-found banner
// (2.5 s). Each has one timer: a newer message replaces the text and gets its own full time.
// Texts are already localised. GUI thread.
class QuickPasteTransientMessages {
public:
  static constexpr std::chrono::milliseconds kToastDuration{2200};
  static constexpr std::chrono::milliseconds kBannerDuration{2500};

  explicit QuickPasteTransientMessages(Clock& clock);

  void showToast(const QString& message, bool isError);
  void showBanner(const QString& message);

  Published<bool> toastVisible{false};
  Published<QString> toastMessage{QString()};
  Published<bool> toastIsError{false};
  Published<bool> bannerVisible{false};
  Published<QString> bannerMessage{QString()};

private:
  std::unique_ptr<Timer> toastTimer_;
  std::unique_ptr<Timer> bannerTimer_;
};

} // namespace olvu
