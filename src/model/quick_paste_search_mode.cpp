/*
 * Keeps the order of the search modes and works out the drag preview that changes it. Stored text
 * is parsed and written through normalizedOrder, so both directions yield every mode exactly once.
 * While dragging, a target mode becomes an index into the list without the dragged mode; entries
 * shows a placeholder there and movedOrder inserts the mode at the same index.
 */
#include "model/quick_paste_search_mode.h"

#include <QStringList>

#include <algorithm>

namespace olvu {

using Mode = QuickPasteSearchMode;

namespace QuickPasteSearchModes {

QuickPasteSearchModeOrder defaultOrder() {
  return {Mode::Clipboard, Mode::Application, Mode::File};
}

QuickPasteSearchModeOrder legacyDefaultOrder() {
  return {Mode::Application, Mode::File, Mode::Clipboard};
}

QuickPasteSearchModeOrder normalizedOrder(const QuickPasteSearchModeOrder& order) {
  QuickPasteSearchModeOrder result;
  for (Mode m : order) {
    if (!result.contains(m)) result.append(m);
  }
  for (Mode m : defaultOrder()) {
    if (!result.contains(m)) result.append(m);
  }
  return result;
}

QuickPasteSearchModeOrder order(const std::optional<QString>& raw) {
  QuickPasteSearchModeOrder found;
  if (raw) {
    for (QStringView piece : QStringView(*raw).split(u',', Qt::SkipEmptyParts)) {
      // Duplicates and gaps are left to normalizedOrder: "file,x,file" ends as file, clipboard,
      // application, and an absent text as the default order.
      if (const auto mode = enumFromRaw<Mode>(piece)) found.append(*mode);
    }
  }
  return normalizedOrder(found);
}

QString rawValue(const QuickPasteSearchModeOrder& order) {
  QStringList texts;
  for (Mode m : normalizedOrder(order))
    texts.append(toRaw(m));
  return texts.join(u',');
}

Mode cycled(Mode mode, const QuickPasteSearchModeOrder& order, bool reverse) {
  const QuickPasteSearchModeOrder normal = normalizedOrder(order);
  const qsizetype n = normal.size();
  // Always found, because the normalised order holds every mode.
  const qsizetype i = normal.indexOf(mode);
  // Adding n keeps the left side of % from going negative: from index 0 in reverse, (0 - 1 + 3) %
  // 3 is 2, the last mode.
  return normal[reverse ? (i - 1 + n) % n : (i + 1) % n];
}

} // namespace QuickPasteSearchModes

QString QuickPasteSearchOrderEntry::identity() const {
  return kind == Kind::Mode ? QStringLiteral("mode-") + toRaw(mode)
                            : QStringLiteral("placeholder-") + QString::number(placeholderIndex);
}

namespace QuickPasteSearchOrderPreview {
namespace {

QuickPasteSearchModeOrder without(const QuickPasteSearchModeOrder& order, Mode dragged) {
  QuickPasteSearchModeOrder rest = order;
  rest.removeAll(dragged);
  return rest;
}

// The result makes the dragged mode take the slot the target has now. In clipboard, application,
// file, dragging clipboard onto file gives g = 1 and index 2, so clipboard lands last; dragging
// file onto clipboard gives 0, so file lands first.
int resolvedInsertionIndex(const QuickPasteSearchModeOrder& order, Mode dragged,
                           std::optional<Mode> target) {
  const int draggedIndex = int(order.indexOf(dragged));
  if (draggedIndex < 0) return 0;
  const int count = int(order.size());
  if (target && *target != dragged && order.contains(*target)) {
    const int targetIndex = int(order.indexOf(*target));
    const int g = int(without(order, dragged).indexOf(*target));
    if (draggedIndex >= targetIndex) return g;
    return std::min(g + 1, count - 1);
  }
  // Without a usable target the mode stays where it is.
  return std::clamp(draggedIndex, 0, std::max(count - 1, 0));
}

} // namespace

int insertionIndex(const QuickPasteSearchModeOrder& order, Mode dragged,
                   std::optional<Mode> target) {
  const int restCount = int(without(order, dragged).size());
  return std::clamp(resolvedInsertionIndex(order, dragged, target), 0, restCount);
}

QList<QuickPasteSearchOrderEntry> entries(const QuickPasteSearchModeOrder& order,
                                          std::optional<Mode> dragged, std::optional<Mode> target,
                                          std::optional<int> insertionIndex) {
  QList<QuickPasteSearchOrderEntry> result;
  if (!dragged || !order.contains(*dragged)) {
    for (Mode m : order)
      result.append(QuickPasteSearchOrderEntry::forMode(m));
    return result;
  }
  const QuickPasteSearchModeOrder rest = without(order, *dragged);
  // An index given by the caller wins over the target. The parameter hides the function of the
  // same name here, hence the call to the helper.
  const int k = insertionIndex.value_or(resolvedInsertionIndex(order, *dragged, target));
  const int p = (rest.isEmpty() || k <= 0) ? 0 : std::min(k, int(rest.size()));
  for (int i = 0; i < rest.size(); ++i) {
    if (i == p) result.append(QuickPasteSearchOrderEntry::placeholder(p));
    result.append(QuickPasteSearchOrderEntry::forMode(rest[i]));
  }
  // The loop only places the placeholder before a mode, so the end slot, or the sole slot when no
  // other mode is left, is added here.
  if (p == rest.size()) result.append(QuickPasteSearchOrderEntry::placeholder(p));
  return result;
}

QuickPasteSearchModeOrder movedOrder(const QuickPasteSearchModeOrder& order, Mode dragged,
                                     int insertionIndex) {
  if (!order.contains(dragged)) return order;
  QuickPasteSearchModeOrder rest = without(order, dragged);
  // The index counts positions after removal, so the list's size is a valid value and means the
  // end.
  rest.insert(std::clamp(insertionIndex, 0, int(rest.size())), dragged);
  return rest;
}

} // namespace QuickPasteSearchOrderPreview
} // namespace olvu
