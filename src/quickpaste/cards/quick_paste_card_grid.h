#pragma once

#include "foundation/clock.h"
#include "quickpaste/cards/quick_paste_card_cells.h"
#include "quickpaste/cards/quick_paste_card_deletion.h"
#include "quickpaste/cards/quick_paste_card_grid_host.h"
#include "quickpaste/cards/quick_paste_card_grid_layout.h"
#include "quickpaste/cards/quick_paste_card_grid_press_tracker.h"
#include "quickpaste/cards/quick_paste_card_grid_scroll_reporter.h"
#include "quickpaste/cards/quick_paste_card_source_tooltip.h"
#include "quickpaste/panel/quick_paste_card_entry.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <memory>

class QVariantAnimation;

namespace olvu {

class QuickPasteCardSpoilers;
class SensitiveContentRevealBurst;

// Who last moved the selection: only a keyboard move scrolls the grid to the card.
enum class QuickPasteCardSelectionOrigin { Pointer, Keyboard, ContentMutation };

// The QuickPaste panel's card grid: one or two rows scrolling sideways, one card per
// displayed item (led by the permission card while it shows). Only the cells in view, and a
// column on each side, are painted; hits are found from the geometry. One press tracker
// decides between a click, a drag-scroll and a drag-out. GUI thread.
class QuickPasteCardGrid final : public QAbstractScrollArea {
  Q_OBJECT
public:
  static constexpr double kScrollLeadingThreshold = 8;
  static constexpr double kTrailingPreloadDistance = 24;
  static constexpr double kWheelNotch = 90;
  static constexpr double kUndoOverlayOffset = 92;

  QuickPasteCardGrid(QuickPasteCardGridHost host, Clock& clock, QWidget* parent = nullptr);
  ~QuickPasteCardGrid() override;

  void setRowMode(QuickPastePanelRowMode mode);
  QuickPastePanelRowMode rowMode() const { return rowMode_; }
  // While ⌃ alone is held the cards show their size pill.
  void setShowsFooterByteCount(bool shows);
  // Makes every card check its file again.
  void bumpFileCheckTrigger();
  // Scrolls to the leading entry (animated); the state's `scrollToFirstTick` asks for it.
  void scrollToFirst();
  // Back to the first card as the search bar's button asks: the drawers fold, the first card
  // is selected and the row scrolls to it. Nothing without a card to go to.
  void scrollToLeadingEdge();
  // The card the row scrolls to at its start (the permission card's when it leads).
  std::optional<QUuid> leadingScrollTargetID() const;

  const QList<QuickPasteCardEntry>& renderedEntries() const { return entries_; }
  // Rebuilds the entries from the displayed items (and the permission card); when the cards
  // already built show what the first items show (same render signatures), only the items
  // after them get entries and columns.
  void syncRenderedEntries();
  // Asks again whether the permission card shows; the entries are rebuilt only when it comes,
  // goes or lists other permissions (the cards follow their own signatures).
  void refreshPermissionPrompt();
  // The render signature of each displayed item, in order. The entries are rebuilt, one turn
  // of the event loop later, only when this list changes and no deletion is animating.
  const QStringList& displayedItemRenderSignatures();

  // How many entries were made so far (each page's own, or the whole list on a rebuild).
  qsizetype builtEntryCount() const { return builtEntries_; }
  std::optional<qsizetype> visualItemIndex(qsizetype renderedIndex) const;
  const QuickPasteCardGridLayout& gridLayout() const { return layout_; }
  QuickPasteCardDeletion& deletion() { return *deletion_; }
  // The control over the undo capsule (hidden while no card is in its undo window).
  QWidget* undoButton() const;
  QuickPasteCardCells& cells() { return *cells_; }
  QuickPasteCardGridScrollReporter& scrollReporter() { return reporter_; }
  // The inputs the card at a rendered index is drawn with.
  QuickPasteCardInputs cardInputs(qsizetype renderedIndex) const;
  QRectF cellRectInViewport(qsizetype renderedIndex) const;

  double horizontalOffset() const;
  void setHorizontalOffset(double offset);
  bool isScrolledAwayFromLeadingEdge() const { return scrolledAway_; }
  QuickPasteCardSelectionOrigin selectionOrigin() const { return origin_; }
  // A click on a card: selects it (and leaves file or application search).
  void handleCardSelection(qsizetype visualIndex);
  qsizetype paintedCellCount() const { return lastPaintedCells_; }
  // The item's card is within the viewport (as of the last paint).
  bool isInView(const QUuid& itemID) const { return inView_.contains(itemID); }
  // Where a card is drawn now: its cell, or on its way there while a gap closes.
  QRectF paintedCellRect(qsizetype renderedIndex) const;
  bool isClosingGap() const { return !slideFrom_.isEmpty(); }
  // The particles over the cards' masked secrets.
  const QuickPasteCardSpoilers& spoilers() const { return *spoilers_; }
  // The burst played where the last secret was revealed (none before the first reveal).
  SensitiveContentRevealBurst* revealBurst() const { return burst_; }
  // The permission card on its way in or out: how far it is in place (0 out at the leading
  // edge and clear, 1 in its cell), and whether it is still moving.
  double promptPresence() const { return promptPresence_; }
  bool isPromptMoving() const { return !promptTransition_.isNull(); }
  // Where the permission card is drawn now (in or leaving), in viewport coordinates; empty
  // when there is none.
  QRectF paintedPromptRect() const;

Q_SIGNALS:
  void scrolledAwayFromLeadingEdgeChanged(bool away);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool viewportEvent(QEvent* event) override;

private:
  // Parts of the constructor.
  void makeDeletion();
  void followState();
  void relayout();
  void displayedItemsChanged();
  // Lays out again from the `kept`-th cell on, the cells before it staying in place.
  void layOutFrom(qsizetype kept);
  bool
  appendRenderedEntries(const std::optional<QList<QuickPastePermissionPromptPermission>>& prompt);
  void updateScrollRange();
  void contentChanged();
  void reportMetrics();
  void scheduleFrameReport();
  void reportFrames();
  void withdrawFramesExcept(const QSet<QUuid>& shown);
  void cardsCameIntoView();
  void selectionChanged();
  void animateOffsetTo(double offset, int durationMs);
  void scrollBy(double delta);
  std::optional<qsizetype> cellAt(QPointF viewportPoint) const;
  const QuickPasteItemSnapshot* itemAt(qsizetype renderedIndex) const;
  bool isSecondaryClick(const QMouseEvent& event) const;
  void openMenu(qsizetype renderedIndex, QPoint globalPosition);
  void startDragOut(qsizetype renderedIndex);
  // The pointer moved without a button: the source badge under it, if any, gets its tooltip.
  void hoverSourceBadge(const QMouseEvent& event);
  bool handlePromptClick(qsizetype renderedIndex, QPointF viewportPoint);
  QRectF undoButtonRect(qsizetype renderedIndex) const;
  void paintPrompt(QPainter& painter, const QRectF& rect,
                   const QList<QuickPastePermissionPromptPermission>& permissions);
  void paintLoadingCard(QPainter& painter, const QRectF& rect);
  void paintUndoOverlay(QPainter& painter, const QRectF& rect);
  void placeUndoButton(const QRectF& card);
  void paintEmptyState(QPainter& painter);

  QuickPasteCardGridHost host_;
  Clock& clock_;
  std::unique_ptr<QuickPasteCardCells> cells_;
  std::unique_ptr<QuickPasteCardDeletion> deletion_;
  QuickPasteCardGridScrollReporter reporter_;
  QuickPasteCardGridPressTracker tracker_;
  QuickPastePanelRowMode rowMode_ = QuickPastePanelRowMode::Single;
  QList<QuickPasteCardEntry> entries_;
  std::optional<QList<QuickPastePermissionPromptPermission>> prompt_;
  QuickPasteCardGridLayout layout_;
  bool showsFooterByteCount_ = false;
  int fileCheckTrigger_ = 0;
  bool scrolledAway_ = false;
  QuickPasteCardSelectionOrigin origin_ = QuickPasteCardSelectionOrigin::Keyboard;
  qint64 lastSelectedIndex_ = 0;
  std::optional<qsizetype> pressedCell_;
  bool pressedWasSelected_ = false;
  bool pressConsumed_ = false;
  QSet<QUuid> inView_;
  QHash<QUuid, QRectF> reportedFrames_;
  bool frameReportScheduled_ = false;
  QTimer undoRepaint_;
  QPointer<QVariantAnimation> scrollAnimation_;
  qsizetype lastPaintedCells_ = 0;
  std::unique_ptr<QuickPasteCardSourceTooltip> sourceTooltip_;
  // Over the capsule of the card in its undo window while it is painted.
  class DeleteUndoCapsuleButton* undoButton_ = nullptr;
  bool undoButtonPainted_ = false;
  // One burst view for the grid (cards are painted, not widgets), made on the first reveal
  // and moved to the card of each later one.
  SensitiveContentRevealBurst* burst_ = nullptr; // a child of the viewport
  std::unique_ptr<QuickPasteCardSpoilers> spoilers_;
  int burstToken_ = 0;
  void playRevealBurst(const QRectF& cardRect);
  // A closed gap: the cards after it slide from their old cells to their new ones.
  static constexpr int kGapCloseSlideMs = 250;
  void rememberPlacesAfter(qsizetype gap);
  void startSlide();
  QHash<QUuid, QPointF> slideFrom_; // content coordinates
  double slideProgress_ = 1;
  QPointer<QVariantAnimation> slide_;
  // The permission card enters from the leading edge and leaves to it, fading, while the
  // cards slide to their new cells; the first build shows it in place.
  static constexpr int kPromptSlideMs = 250;
  void startPromptTransition(bool entering);
  QRectF promptRectAt(const QRectF& cell) const;
  bool entriesSynced_ = false;
  qsizetype builtEntries_ = 0;
  // The signatures of the displayed items as of the list's change `signaturesAtChange_`, and
  // those of the item entries built (the prefix a rebuild keeps).
  QStringList displayedSignatures_;
  std::optional<quint64> signaturesAtChange_;
  QStringList entrySignatures_;
  bool rebuildQueued_ = false;
  // Another category's cards are on their way: the rebuild that shows them scrolls to the
  // first card once more.
  bool needsScrollToFirst_ = false;
  double promptPresence_ = 1;
  std::optional<QList<QuickPastePermissionPromptPermission>> leavingPrompt_;
  QRectF leavingPromptCell_; // content coordinates
  QPointer<QVariantAnimation> promptTransition_;
};

} // namespace olvu
