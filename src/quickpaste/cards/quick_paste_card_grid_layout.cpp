/*
 * Works out the columns of the card grid from the cell widths and answers hit tests and visibility
 * queries from them. A cell index turns into a column and row by dividing by the row count, so
 * only the left edge and width of the columns are stored. The constructor and replaceFrom both end
 * in layOutFrom, which keeps these two lists in step with the widths. cellAt and cellsBetween
 * binary-search the left edges, so the edges must stay in ascending order.
 */
#include "quickpaste/cards/quick_paste_card_grid_layout.h"

#include <algorithm>

namespace olvu {

QuickPasteCardGridLayout::QuickPasteCardGridLayout(const QList<double>& cellWidths,
                                                   QuickPastePanelRowMode mode)
    : widths_(cellWidths), rows_(rowCount(mode)) {
  layOutFrom(0);
}

// A `kept` outside the list is clamped: below 0 replaces everything, past the end only appends.
void QuickPasteCardGridLayout::replaceFrom(qsizetype kept, const QList<double>& widths) {
  kept = std::clamp<qsizetype>(kept, 0, widths_.size());
  widths_.resize(kept);
  widths_ += widths;
  // With two rows and kept = 5, 5 / 2 = 2: column 2 holds old cell 4 and the first new cell, which
  // may widen it, so it is laid out again while columns 0 and 1 stay.
  layOutFrom(kept / rows_);
}

void QuickPasteCardGridLayout::layOutFrom(qsizetype column) {
  // The minimum keeps resize from growing the list with zero edges when `column` lies past the
  // columns laid out so far.
  columnLeft_.resize(std::min(column, columnLeft_.size()));
  columnWidth_.resize(columnLeft_.size());
  double left = columnLeft_.isEmpty() ? 0 : columnLeft_.last() + columnWidth_.last() + kSpacing;
  for (qsizetype first = columnLeft_.size() * rows_; first < widths_.size(); first += rows_) {
    double width = 0;
    // The last column may hold one cell in two-row mode, so the inner loop also stops at the end
    // of the list.
    for (qsizetype i = first; i < std::min(first + rows_, widths_.size()); ++i)
      width = std::max(width, widths_.at(i));
    columnLeft_ << left;
    columnWidth_ << width;
    left += width + kSpacing;
  }
}

int QuickPasteCardGridLayout::rowCount(QuickPastePanelRowMode mode) {
  return mode == QuickPastePanelRowMode::Double ? 2 : 1;
}

double QuickPasteCardGridLayout::gridHeight(QuickPastePanelRowMode mode) {
  const int rows = rowCount(mode);
  return rows * kCardHeight + (rows - 1) * kSpacing;
}

std::pair<qsizetype, int> QuickPasteCardGridLayout::position(qsizetype cell) const {
  return {cell / rows_, int(cell % rows_)};
}

QRectF QuickPasteCardGridLayout::cellRect(qsizetype cell) const {
  if (cell < 0 || cell >= widths_.size()) return {};
  const auto [column, row] = position(cell);
  return QRectF(columnLeft_.at(column), row * (kCardHeight + kSpacing), widths_.at(cell),
                kCardHeight);
}

double QuickPasteCardGridLayout::contentWidth() const {
  if (columnLeft_.isEmpty()) return 0;
  return columnLeft_.last() + columnWidth_.last();
}

std::optional<qsizetype> QuickPasteCardGridLayout::cellAt(QPointF point) const {
  // Finds the first column starting to the right of the point; the one before it is the only
  // candidate. A point left of the first column has none.
  const auto it = std::upper_bound(columnLeft_.begin(), columnLeft_.end(), point.x());
  if (it == columnLeft_.begin()) return std::nullopt;
  const qsizetype column = (it - columnLeft_.begin()) - 1;
  const double rowPitch = kCardHeight + kSpacing;
  // Must come before the division: int() rounds toward zero, so y = -5 would otherwise count as
  // row 0.
  if (point.y() < 0) return std::nullopt;
  const int row = int(point.y() / rowPitch);
  if (row >= rows_) return std::nullopt;
  const qsizetype cell = column * rows_ + row;
  if (cell >= widths_.size()) return std::nullopt;
  // Rejects the gaps and the space beside a cell narrower than its column. At y = 148 the division
  // gives row 0, but the cell ends at 146.
  if (!cellRect(cell).contains(point)) return std::nullopt;
  return cell;
}

std::pair<qsizetype, qsizetype> QuickPasteCardGridLayout::cellsBetween(double left,
                                                                       double right) const {
  const auto first = std::upper_bound(columnLeft_.begin(), columnLeft_.end(), left);
  qsizetype firstColumn = std::max<qsizetype>(0, (first - columnLeft_.begin()) - 1);
  // The column found may end before `left`. With cards 200 wide, left = 203 falls in the gap after
  // column 0, so column 1 is first; at left = 200 column 0 still counts.
  if (firstColumn < columnWidth_.size() &&
      columnLeft_.at(firstColumn) + columnWidth_.at(firstColumn) < left) {
    ++firstColumn;
  }
  // A column that starts exactly at `right` is included, because upper_bound steps past equal
  // edges.
  const auto last = std::upper_bound(columnLeft_.begin(), columnLeft_.end(), right);
  const qsizetype endColumn = last - columnLeft_.begin();
  const qsizetype begin = std::min(firstColumn * rows_, widths_.size());
  const qsizetype end = std::min(endColumn * rows_, widths_.size());
  // The end is exclusive, and an inverted range comes out empty instead of ending before it
  // begins.
  return {begin, std::max(begin, end)};
}

} // namespace olvu
