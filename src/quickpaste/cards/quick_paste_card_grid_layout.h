#pragma once

#include "quickpaste/data/quick_paste_panel_row_mode.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <utility>

namespace olvu {

// Where the cells of the card grid lie: one or two rows of 146 points with 6 points between
// rows and columns, filled column by column (top, then bottom, then the next column). A
// column is as wide as its widest cell (the permission card is narrower than the cards).
class QuickPasteCardGridLayout {
public:
  static constexpr double kCardWidth = 200;
  static constexpr double kCardHeight = 146;
  static constexpr double kSpacing = 6;
  static constexpr double kPromptWidth = 166;

  QuickPasteCardGridLayout() = default;
  QuickPasteCardGridLayout(const QList<double>& cellWidths, QuickPastePanelRowMode mode);

  // Keeps the first `kept` cells and puts `widths` after them, as building the whole list
  // would; only the columns from the one holding the first new cell are laid out (a page of
  // cards landing after thousands lays out its own columns alone).
  void replaceFrom(qsizetype kept, const QList<double>& widths);

  static int rowCount(QuickPastePanelRowMode mode);
  // 146 for one row, 298 for two.
  static double gridHeight(QuickPastePanelRowMode mode);

  qsizetype cellCount() const { return widths_.size(); }
  int rows() const { return rows_; }
  // Column and row of a cell.
  std::pair<qsizetype, int> position(qsizetype cell) const;
  QRectF cellRect(qsizetype cell) const;
  double contentWidth() const;
  // The cell under a point of the content, if any.
  std::optional<qsizetype> cellAt(QPointF contentPoint) const;
  // The cells of the columns that meet [left, right]; in order.
  std::pair<qsizetype, qsizetype> cellsBetween(double left, double right) const;

private:
  void layOutFrom(qsizetype column);

  QList<double> widths_;
  QList<double> columnLeft_;
  QList<double> columnWidth_;
  int rows_ = 1;
};

} // namespace olvu
