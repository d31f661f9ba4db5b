#pragma once

#include "model/quick_paste_search_mode.h"

#include <QColor>
#include <QWidget>

#include <memory>

namespace olvu {

class Clock;
class QuickPastePanelFlowState;
class QuickPasteSearchController;
class QuickPasteSearchField;
class SearchDeletionParticleEmitter;
class SearchDeletionParticleLayer;
class SearchModeLabel;
class UnderlinedInputRow;
class SearchModeLabelSlide;
class SearchPromptView;
class SymbolButton;

// The leading block of the panel's top bar: a slot for the row-mode toggle, one entry per
// search mode in the user's order (the active one expanded into the search field, the
// others small text buttons) and a trailing reserve. The field shows the rotating
// placeholder while empty and not composing, a clear button while it holds text, the
// scroll-to-first-card button and, in the application mode, the recent-applications
// launcher. Its text is the flow state's search text; what a change sets off is the
// controller's.
class QuickPasteSearchBar final : public QWidget {
  Q_OBJECT
public:
  QuickPasteSearchBar(Clock& clock, QuickPastePanelFlowState& state,
                      QuickPasteSearchController& controller, QWidget* parent = nullptr);
  ~QuickPasteSearchBar() override;

  void setSearchModeOrder(const QuickPasteSearchModeOrder& order);
  // The chrome's search foreground and the palette's selected-tab colour.
  void setColors(const QColor& foreground, const QColor& indicator);
  // The card grid is scrolled away from its start and has cards to scroll back to.
  void setScrollToFirstAvailable(bool available);
  // The width of the expanded field (from the top bar's reference width).
  void setActiveFieldWidth(int width);
  // The trailing reserve: 24, or the update button's room.
  void setTrailingWidth(int width);

  QuickPasteSearchField* field() const { return field_; }
  SearchPromptView* prompt() const { return prompt_; }
  SearchDeletionParticleEmitter& particles() const { return *emitter_; }
  SearchDeletionParticleLayer* particleLayer() const { return particleLayer_; }
  QWidget* rowModeToggleSlot() const { return toggleSlot_; }
  QWidget* trailingSlot() const { return trailing_; }
  SearchModeLabelSlide* modeLabelSlide() const { return slide_; }
  bool isClearButtonShown() const;
  bool isLauncherShown() const;
  bool isScrollToFirstShown() const;

Q_SIGNALS:
  void searchModeRequested(QuickPasteSearchMode mode);
  void recentApplicationsLauncherClicked();
  void scrollToFirstCardRequested();

private:
  // Parts of the constructor.
  void makeInputRow(Clock& clock);
  void connectInputs();
  void rebuildEntries();
  void refresh();
  void textChanged(const QString& text);

  QuickPastePanelFlowState& state_;
  QuickPasteSearchController& controller_;
  std::unique_ptr<SearchDeletionParticleEmitter> emitter_;
  QuickPasteSearchModeOrder order_;
  QColor foreground_ = QColor(20, 20, 20);
  QColor indicator_ = QColor(0x01, 0x80, 0xFF);
  bool scrollToFirstAvailable_ = false;
  int activeFieldWidth_ = 246;
  QString lastText_;

  QWidget* toggleSlot_;
  QWidget* entries_;
  QWidget* trailing_;
  QWidget* activeField_;
  SearchModeLabel* activeLabel_;
  SearchModeLabelSlide* slide_ = nullptr;
  UnderlinedInputRow* inputRow_;
  QuickPasteSearchField* field_;
  SearchPromptView* prompt_;
  SearchDeletionParticleLayer* particleLayer_;
  SymbolButton* clear_;
  SymbolButton* scrollToFirst_;
  SymbolButton* launcher_;
};

} // namespace olvu
