/*
 * Works out where a dragged row would land and builds the entries to draw from that. Both
 * functions count positions among the rows other than the dragged one, so an index from the first
 * fits the second.
 */
#include "features/stack/stack_panel_drop.h"

namespace olvu {

std::optional<int> StackPanelDrag::insertionIndex(const QPointF& point, const QList<QUuid>& ids,
                                                  const QHash<QUuid, QRectF>& rowFrames) const {
  int framed = 0;
  std::optional<int> found;
  for (const QUuid& id : ids) {
    if (id == draggedID) continue;
    const auto frame = rowFrames.constFind(id);
    if (frame == rowFrames.constEnd()) continue;
    // Dragging B in A, B, C: above A's middle gives 0, below C's gives 2, and between them gives
    // 1, which is B's own place and so none.
    if (!found && point.y() < frame->center().y()) found = framed;
    ++framed;
  }
  if (framed == 0) return std::nullopt;
  const int index = found.value_or(framed);
  if (sourceIndex && *sourceIndex == index) return std::nullopt;
  return index;
}

QList<StackPanelListEntry> makeListEntries(const QList<QUuid>& ids,
                                           const std::optional<StackPanelDrag>& drag) {
  QList<StackPanelListEntry> entries;
  entries.reserve(ids.size() + 1);
  if (!drag) {
    for (const QUuid& id : ids)
      entries.push_back(StackPanelListEntry::item(id));
    return entries;
  }
  int k = 0;
  for (const QUuid& id : ids) {
    const bool dragged = id == drag->draggedID;
    // The count stands still at the dragged row, so without the first test a placeholder could
    // appear both before it and before the next row.
    if (!dragged && drag->dropInsertionIndex == k)
      entries.push_back(StackPanelListEntry::placeholder(k));
    entries.push_back(StackPanelListEntry::item(id));
    if (!dragged) ++k;
  }
  if (drag->dropInsertionIndex == k) entries.push_back(StackPanelListEntry::placeholder(k));
  return entries;
}

} // namespace olvu
