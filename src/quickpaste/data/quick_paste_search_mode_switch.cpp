/*
 * Moves the panel from one search mode to another with the search text cleared, and times how long
 * the layout animation stays suppressed around it. The state lives in the shared flow state of the
 * context; this object keeps only two delayed calls, a switch that is waiting and the end of the
 * suppression. The public switch drops whatever is waiting and then performs the change. A
 * suppression only raises a flag, which a later delayed call lowers.
 */
#include "quickpaste/data/quick_paste_search_mode_switch.h"

#include "quickpaste/data/quick_paste_panel_flow_context.h"
#include "quickpaste/data/quick_paste_panel_flow_state.h"

namespace olvu {

QuickPasteSearchModeSwitch::QuickPasteSearchModeSwitch(QuickPastePanelFlowContext& context,
                                                       QObject* parent)
    : QObject(parent), context_(context) {}

QuickPasteSearchMode QuickPasteSearchModeSwitch::defaultQuickPasteSearchMode() const {
  // The callback may be unset and the order may be empty; both cases end in clipboard, and
  // `first()` is never called on an empty list.
  const QuickPasteSearchModeOrder order =
      context_.searchModeOrder ? context_.searchModeOrder() : QuickPasteSearchModeOrder();
  return order.isEmpty() ? QuickPasteSearchMode::Clipboard : order.first();
}

void QuickPasteSearchModeSwitch::setQuickPasteSearchModeOrder(
    const QuickPasteSearchModeOrder& order) {
  if (context_.storeSearchModeOrder)
    context_.storeSearchModeOrder(QuickPasteSearchModes::normalizedOrder(order));
}

void QuickPasteSearchModeSwitch::switchQuickPasteSearchModeClearingSearch(
    QuickPasteSearchMode mode, QuickPasteSearchModeLayoutAnimation animation) {
  // A switch still waiting would otherwise run after this one and put its older mode back.
  pendingSwitch_.cancel();
  pendingSwitch_ = {};
  context_.flow.pendingQuickPasteSearchModeSwitchAfterRecentApplicationsStripDismissal.set(
      std::nullopt);
  performQuickPasteSearchModeSwitchClearingSearch(mode, animation);
}

void QuickPasteSearchModeSwitch::performQuickPasteSearchModeSwitchClearingSearch(
    QuickPasteSearchMode mode, QuickPasteSearchModeLayoutAnimation animation) {
  QuickPastePanelFlowState& flow = context_.flow;
  // Leaves early before anything is touched: choosing the current mode again keeps the search text
  // and the animation flag as they are.
  if (flow.quickPasteSearchMode() == mode) return;
  if (animation == QuickPasteSearchModeLayoutAnimation::Suppressed) {
    flow.suppressQuickPasteSearchModeLayoutAnimation.set(true);
    endSuppressionAfter(kShortSuppression);
  } else {
    allowQuickPasteSearchModeLayoutAnimation();
  }
  Q_EMIT flow.searchModeSwitched();
  flow.quickPasteInlineSearchOverlayDismissed.set(false);
  if (!flow.searchText().isEmpty()) {
    flow.searchText.set(QString());
    Q_EMIT flow.inlineSearchResetRequested();
  }
  // Set last, so that whatever reacts to the new mode finds the search text already empty and the
  // animation flag settled.
  flow.quickPasteSearchMode.set(mode);
}

void QuickPasteSearchModeSwitch::suppressQuickPasteSearchModeLayoutAnimation(
    std::chrono::milliseconds duration) {
  if (duration < std::chrono::milliseconds(1)) return;
  context_.flow.suppressQuickPasteSearchModeLayoutAnimation.set(true);
  endSuppressionAfter(duration);
}

void QuickPasteSearchModeSwitch::releaseQuickPasteSearchModeLayoutAnimationSuppression() {
  endSuppressionAfter(kShortSuppression);
}

void QuickPasteSearchModeSwitch::allowQuickPasteSearchModeLayoutAnimation() {
  suppression_.cancel();
  suppression_ = {};
  context_.flow.suppressQuickPasteSearchModeLayoutAnimation.set(false);
}

// One timer serves all callers and the latest call wins: a 500 ms suppression followed at once by
// a release ends after 180 ms. Cancelling first keeps an older timer from ending a newer, longer
// suppression early.
void QuickPasteSearchModeSwitch::endSuppressionAfter(std::chrono::milliseconds delay) {
  suppression_.cancel();
  suppression_ = DelayedCall::schedule(context_.clock, this, delay, [this] {
    context_.flow.suppressQuickPasteSearchModeLayoutAnimation.set(false);
  });
}

} // namespace olvu
