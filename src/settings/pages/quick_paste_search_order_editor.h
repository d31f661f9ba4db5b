#pragma once

#include "settings/pages/quick_paste_search_order_editor_state.h"
#include "settings/pages/settings_binding.h"

#include <QHash>
#include <QWidget>

class QHBoxLayout;

namespace olvu {

class QuickPasteSearchOrderCard;
class QuickPasteSearchOrderPlaceholder;

// The three search modes as cards side by side in the stored order, reordered by dragging a
// card onto another card or into the dashed gap that shows where it will land. The drag
// carries the mode's raw value as text; a drop stores the new order through the binding. A
// drag that ends anywhere else leaves no trace 0.18 s later. GUI thread.
class QuickPasteSearchOrderEditor final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kDragResetDelayMs = 180;

  explicit QuickPasteSearchOrderEditor(SettingsBinding<QuickPasteSearchModeOrder> order,
                                       QWidget* parent = nullptr);
  ~QuickPasteSearchOrderEditor() override;

  const QuickPasteSearchOrderEditorState& state() const { return state_; }
  // What the row shows now, in order.
  QList<QuickPasteSearchOrderEntry> shownEntries() const;
  QuickPasteSearchOrderCard* card(QuickPasteSearchMode mode) const { return cards_.value(mode); }
  QuickPasteSearchOrderPlaceholder* placeholder() const { return placeholder_; }

  // The steps of a drag, as the cards and the gap report them.
  void beginDrag(QuickPasteSearchMode mode);
  void setCardTargeted(QuickPasteSearchMode mode, bool targeted);
  void setPlaceholderTargeted(bool targeted);
  bool dropOnCard(const QString& text, QuickPasteSearchMode target);
  bool dropOnPlaceholder(const QString& text);
  void scheduleDragStateReset();
  void resetDragState();

protected:
  void hideEvent(QHideEvent* event) override;

private:
  void relayout();
  void store(const std::optional<QuickPasteSearchModeOrder>& order);

  SettingsBinding<QuickPasteSearchModeOrder> order_;
  QuickPasteSearchOrderEditorState state_;
  QHBoxLayout* row_ = nullptr;
  QHash<QuickPasteSearchMode, QuickPasteSearchOrderCard*> cards_;
  QuickPasteSearchOrderPlaceholder* placeholder_ = nullptr;
  int placeholderAt_ = 0;
};

// The editor's row in its section: "搜索分类顺序" with the cards 520 pt wide.
QWidget* makeQuickPasteSearchOrderSettingsSection(SettingsBinding<QuickPasteSearchModeOrder> order);

} // namespace olvu
