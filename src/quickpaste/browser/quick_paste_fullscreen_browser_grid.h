#pragma once

#include "quickpaste/browser/quick_paste_fullscreen_browser_layout.h"
#include "quickpaste/cards/quick_paste_card_cells.h"
#include "quickpaste/cards/quick_paste_card_grid_press_tracker.h"
#include "quickpaste/cards/quick_paste_card_spoilers.h"

#include <QAbstractScrollArea>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class QMimeData;
class QTimer;

namespace olvu {

// What the full-screen grid asks of its host besides the card loads.
struct QuickPasteFullscreenBrowserGridHost {
  // A card came into view (the data layer decides whether that loads the next page).
  std::function<void(const QUuid&)> cardCameIntoView;
  std::function<bool()> isLockArmed;
  std::function<void()> showLockedToast;
  // The menu's "复制": copies the stored item with its rich text.
  std::function<void(const QuickPasteItemSnapshot&)> copy;
  std::function<QMimeData*(const QuickPasteItemSnapshot&)> dragData;
  std::function<QColor()> secondaryTextColor;
  std::function<QColor()> primaryTextColor;
};

// The browser's vertical, wrapping grid of cards: only the rows in view are painted, hits are
// found from the geometry. A click selects, a double click pastes, a right click selects and
// opens the copy menu, and 7 points of movement in any direction drag the card out. GUI
// thread.
class QuickPasteFullscreenBrowserGrid final : public QAbstractScrollArea {
  Q_OBJECT
public:
  static constexpr double kBottomPadding = 30;
  // The loading footer: 8 points above and below a spinner, 8 points, and its line of text.
  static constexpr double kFooterSpinnerSize = 32;
  static constexpr double kFooterHeight = 8 + kFooterSpinnerSize + 8 + 16 + 8;

  QuickPasteFullscreenBrowserGrid(std::unique_ptr<QuickPasteCardLooks> looks,
                                  QuickPasteFullscreenBrowserGridHost host,
                                  QWidget* parent = nullptr);
  ~QuickPasteFullscreenBrowserGrid() override;

  // The snapshots in list order, and whether the footer shows. A selected card that left the
  // list is deselected (reported as none), and the cells of cards that left it are dropped.
  void setSnapshots(const QList<QuickPasteItemSnapshot>& snapshots, bool showsFooter);
  const QList<QuickPasteItemSnapshot>& snapshots() const { return snapshots_; }
  void setShowsFooterByteCount(bool shows);
  std::optional<QUuid> selectedItemID() const { return selected_; }
  void clearSelection();

  QuickPasteFullscreenBrowserLayout::Grid gridLayout() const { return layout_; }
  QRectF cellRect(qsizetype index) const; // in content coordinates
  std::optional<qsizetype> cellAt(QPointF viewportPoint) const;
  qsizetype paintedCellCount() const { return lastPainted_; }
  // The cards kept painted: those in view and the rows painted ahead around it.
  const QuickPasteCardCells& cells() const { return *cells_; }
  // The particles over the shown cards' masked secrets.
  const QuickPasteCardSpoilers& spoilers() const { return *spoilers_; }
  double contentHeight() const;
  // The loading footer in content coordinates; empty while it is not shown.
  QRectF footerRect() const;
  // Whether the footer's spinner is turning (only while the footer is on screen).
  bool isSpinnerTurning() const;

  std::function<void(const std::optional<QuickPasteItemSnapshot>&)> onSelectionChange;
  std::function<void(const QuickPasteItemSnapshot&)> onPaste;
  std::function<void()> onCardDragStarted;
  // Once per drag that started, whatever the drop did.
  std::function<void()> onCardDragEnded;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  QuickPasteCardInputs inputs(qsizetype index) const;
  void select(qsizetype index);
  void updateScrollRange();
  void openMenu(qsizetype index, QPoint globalPosition);
  void startDragOut(qsizetype index);
  void paintFooter(QPainter& painter, double top);
  void turnSpinner();

  // How the cards look (the cells hold on to it; none: the plain look).
  std::unique_ptr<QuickPasteCardLooks> looks_;
  std::unique_ptr<QuickPasteCardCells> cells_;
  std::unique_ptr<QuickPasteCardSpoilers> spoilers_;
  QuickPasteFullscreenBrowserGridHost host_;
  QList<QuickPasteItemSnapshot> snapshots_;
  bool showsFooter_ = false;
  bool showsFooterByteCount_ = false;
  std::optional<QUuid> selected_;
  QuickPasteFullscreenBrowserLayout::Grid layout_;
  QuickPasteCardGridPressTracker tracker_;
  std::optional<qsizetype> pressed_;
  QSet<QUuid> inView_;
  qsizetype lastPainted_ = 0;
  QTimer* spinner_;
  int spinnerStep_ = 0;
};

} // namespace olvu
