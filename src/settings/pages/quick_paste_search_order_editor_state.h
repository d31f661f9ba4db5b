#pragma once

#include "model/quick_paste_search_mode.h"

#include <QString>

#include <optional>

namespace olvu {

// The drag state of the search-order editor, without any widget: which mode is dragged, the
// card or placeholder under the pointer and where the dragged mode would land. Drops name the
// dragged mode by their text (the mode's raw value), so a drag from outside reorders too.
class QuickPasteSearchOrderEditorState {
public:
  std::optional<QuickPasteSearchMode> dragged() const { return dragged_; }
  std::optional<QuickPasteSearchMode> dropTarget() const { return target_; }
  std::optional<int> insertionIndex() const { return insertion_; }
  std::optional<int> placeholderIndex() const { return placeholder_; }
  bool isDragging() const { return dragged_.has_value(); }

  // The cards and the placeholder to show for `order`.
  QList<QuickPasteSearchOrderEntry> entries(const QuickPasteSearchModeOrder& order) const;

  void beginDrag(QuickPasteSearchMode mode);
  // The pointer entered (or left) the card of `mode` during a drag.
  void setCardTargeted(QuickPasteSearchMode mode, bool targeted,
                       const QuickPasteSearchModeOrder& order);
  // The pointer entered (or left) the placeholder standing at `index`.
  void setPlaceholderTargeted(int index, bool targeted);
  // A drop of `text` on a card or on the placeholder: the new order to store when the text
  // names a mode (the state is cleared either way), none otherwise.
  std::optional<QuickPasteSearchModeOrder> dropOnCard(const QString& text,
                                                      QuickPasteSearchMode target,
                                                      const QuickPasteSearchModeOrder& order);
  std::optional<QuickPasteSearchModeOrder>
  dropOnPlaceholder(const QString& text, int index, const QuickPasteSearchModeOrder& order);
  // Back to idle (a drag that ended without a drop, the page going away).
  void reset();

private:
  std::optional<QuickPasteSearchMode> dragged_;
  std::optional<QuickPasteSearchMode> target_;
  std::optional<int> insertion_;
  std::optional<int> placeholder_;
};

} // namespace olvu
