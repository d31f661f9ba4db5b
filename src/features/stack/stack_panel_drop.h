#pragma once

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QUuid>

#include <optional>

namespace olvu {

// One entry of the stack panel's list while it is drawn: a row, or the drop placeholder at
// an insertion index counted among the rows that are not dragged.
struct StackPanelListEntry {
  enum class Kind { Item, Placeholder };
  Kind kind = Kind::Item;
  QUuid itemID;
  int insertionIndex = 0;

  static StackPanelListEntry item(const QUuid& id) { return {Kind::Item, id, 0}; }
  static StackPanelListEntry placeholder(int index) { return {Kind::Placeholder, {}, index}; }
  bool operator==(const StackPanelListEntry&) const = default;
};

// A row drag's state and its pure rules, over row frames in one top-left space.
struct StackPanelDrag {
  QUuid draggedID;
  // The dragged row's position when the drag began.
  std::optional<int> sourceIndex;
  // Where the row would go among the others; none when dropping would not move it.
  std::optional<int> dropInsertionIndex;

  // The index among the rows other than the dragged one before which the row would land: the
  // first framed row whose vertical middle is below the pointer, else after the last framed
  // row. None without framed rows, or when that is the row's own place.
  std::optional<int> insertionIndex(const QPointF& point, const QList<QUuid>& ids,
                                    const QHash<QUuid, QRectF>& rowFrames) const;
};

// The entries to draw: every row in order (the dragged one stays, drawn faded) and, during a
// drag, the placeholder before the row the drop would land in front of.
QList<StackPanelListEntry> makeListEntries(const QList<QUuid>& ids,
                                           const std::optional<StackPanelDrag>& drag);

} // namespace olvu
