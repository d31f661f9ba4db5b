#pragma once

#include "foundation/delayed_call.h"
#include "model/quick_paste_search_mode.h"

#include <QObject>

#include <chrono>

namespace olvu {

struct QuickPastePanelFlowContext;

// Switching the panel's search mode (clipboard, file, application) with the search text
// cleared, the user's order of modes with its default, and the short suppression of the
// panel's layout animation around a switch or a show. GUI thread.
class QuickPasteSearchModeSwitch final : public QObject {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds kShortSuppression{180};

  explicit QuickPasteSearchModeSwitch(QuickPastePanelFlowContext& context,
                                      QObject* parent = nullptr);

  // The first mode of the user's order; clipboard when the order is empty.
  QuickPasteSearchMode defaultQuickPasteSearchMode() const;
  // Normalises, publishes and stores the order.
  void setQuickPasteSearchModeOrder(const QuickPasteSearchModeOrder& order);

  // Drops a pending switch (delayed or waiting for the strip), then switches.
  void switchQuickPasteSearchModeClearingSearch(QuickPasteSearchMode mode,
                                                QuickPasteSearchModeLayoutAnimation animation);
  // The switch itself; nothing when `mode` is current.
  void
  performQuickPasteSearchModeSwitchClearingSearch(QuickPasteSearchMode mode,
                                                  QuickPasteSearchModeLayoutAnimation animation);
  // Holds a switch the keyboard path delays; a direct switch cancels it.
  void setPendingQuickPasteSearchModeSwitch(DelayedCall::Handle pending) {
    pendingSwitch_ = pending;
  }

  // Suppresses the layout animation for `duration` (nothing under 1 ms).
  void suppressQuickPasteSearchModeLayoutAnimation(std::chrono::milliseconds duration);
  // Ends the suppression 0.18 s from now (without turning it on).
  void releaseQuickPasteSearchModeLayoutAnimationSuppression();
  // Ends the suppression at once.
  void allowQuickPasteSearchModeLayoutAnimation();

private:
  void endSuppressionAfter(std::chrono::milliseconds delay);

  QuickPastePanelFlowContext& context_;
  DelayedCall::Handle pendingSwitch_;
  DelayedCall::Handle suppression_;
};

} // namespace olvu
