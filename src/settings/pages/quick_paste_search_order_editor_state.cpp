/*
 * Follows one drag over the search-order cards and turns its drop into a new order. beginDrag()
 * opens the drag, the two targeting methods move the landing index, and entries() hands that state
 * to QuickPasteSearchOrderPreview for display. A drop clears the state and computes the order from
 * its own text and target, so it works without an earlier beginDrag().
 */
#include "settings/pages/quick_paste_search_order_editor_state.h"

namespace olvu {

QList<QuickPasteSearchOrderEntry>
QuickPasteSearchOrderEditorState::entries(const QuickPasteSearchModeOrder& order) const {
  return QuickPasteSearchOrderPreview::entries(order, dragged_, target_, insertion_);
}

void QuickPasteSearchOrderEditorState::beginDrag(QuickPasteSearchMode mode) {
  dragged_ = mode;
  target_.reset();
  insertion_.reset();
  placeholder_.reset();
}

void QuickPasteSearchOrderEditorState::setCardTargeted(QuickPasteSearchMode mode, bool targeted,
                                                       const QuickPasteSearchModeOrder& order) {
  // Hovering the dragged card itself changes nothing, so the last landing index survives.
  if (!dragged_ || *dragged_ == mode) return;
  // A leave counts only for the current target, so entering card B before leaving card A keeps B.
  if (targeted) {
    target_ = mode;
    placeholder_.reset();
    insertion_ = QuickPasteSearchOrderPreview::insertionIndex(order, *dragged_, mode);
  } else if (target_ == mode) {
    // The placeholder stays where it is.
    target_.reset();
  }
}

void QuickPasteSearchOrderEditorState::setPlaceholderTargeted(int index, bool targeted) {
  if (!dragged_) return;
  if (targeted) {
    target_.reset();
    placeholder_ = index;
    insertion_ = index;
  } else if (placeholder_ == index) {
    // insertion_ stays, so the landing place remains when the pointer leaves.
    placeholder_.reset();
  }
}

std::optional<QuickPasteSearchModeOrder>
QuickPasteSearchOrderEditorState::dropOnCard(const QString& text, QuickPasteSearchMode target,
                                             const QuickPasteSearchModeOrder& order) {
  const auto mode = enumFromRaw<QuickPasteSearchMode>(text);
  // Clearing comes before the check, so text that names no mode still ends the drag.
  reset();
  if (!mode) return std::nullopt;
  const int index = QuickPasteSearchOrderPreview::insertionIndex(order, *mode, target);
  return QuickPasteSearchOrderPreview::movedOrder(order, *mode, index);
}

std::optional<QuickPasteSearchModeOrder>
QuickPasteSearchOrderEditorState::dropOnPlaceholder(const QString& text, int index,
                                                    const QuickPasteSearchModeOrder& order) {
  const auto mode = enumFromRaw<QuickPasteSearchMode>(text);
  reset();
  if (!mode) return std::nullopt;
  return QuickPasteSearchOrderPreview::movedOrder(order, *mode, index);
}

void QuickPasteSearchOrderEditorState::reset() {
  target_.reset();
  insertion_.reset();
  placeholder_.reset();
  dragged_.reset();
}

} // namespace olvu
