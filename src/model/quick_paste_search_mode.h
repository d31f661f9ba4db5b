#pragma once

#include "model/raw_enum.h"

#include <QList>
#include <QString>

#include <optional>

namespace olvu {

// What the QuickPaste search field searches.
enum class QuickPasteSearchMode { Clipboard, File, Application };
template <> struct RawEnumNames<QuickPasteSearchMode> {
  static constexpr std::array names{"clipboard", "file", "application"};
};

using QuickPasteSearchModeOrder = QList<QuickPasteSearchMode>;

namespace QuickPasteSearchModes {

// clipboard, application, file.
QuickPasteSearchModeOrder defaultOrder();
// application, file, clipboard: the default that earlier versions stored.
QuickPasteSearchModeOrder legacyDefaultOrder();

// Each mode once at its first occurrence, then the missing ones in the default order.
QuickPasteSearchModeOrder normalizedOrder(const QuickPasteSearchModeOrder& order);
// Reads the stored text (modes joined by ","); pieces naming no mode are skipped.
QuickPasteSearchModeOrder order(const std::optional<QString>& raw);
// The stored text of an order, always normalised.
QString rawValue(const QuickPasteSearchModeOrder& order);
// The next mode after `mode` (or the previous one) in the normalised order, wrapping.
QuickPasteSearchMode cycled(QuickPasteSearchMode mode, const QuickPasteSearchModeOrder& order,
                            bool reverse);

} // namespace QuickPasteSearchModes

enum class QuickPasteSearchModeLayoutAnimation { Animated, Suppressed };

// A search-mode change the panel runs once the recent-applications strip has closed.
struct QuickPastePendingSearchModeSwitch {
  QuickPasteSearchMode mode = QuickPasteSearchMode::Clipboard;
  QuickPasteSearchModeLayoutAnimation layoutAnimation =
      QuickPasteSearchModeLayoutAnimation::Animated;
  bool operator==(const QuickPastePendingSearchModeSwitch&) const = default;
};

// One row of the search-order editor while a mode is dragged: a mode, or the placeholder
// that marks where the dragged mode would land.
struct QuickPasteSearchOrderEntry {
  enum class Kind { Mode, Placeholder };
  Kind kind = Kind::Mode;
  QuickPasteSearchMode mode = QuickPasteSearchMode::Clipboard; // for Mode
  int placeholderIndex = 0;                                    // for Placeholder

  static QuickPasteSearchOrderEntry forMode(QuickPasteSearchMode m) { return {Kind::Mode, m, 0}; }
  static QuickPasteSearchOrderEntry placeholder(int index) {
    return {Kind::Placeholder, QuickPasteSearchMode::Clipboard, index};
  }
  // "mode-clipboard", "placeholder-2".
  QString identity() const;
  bool operator==(const QuickPasteSearchOrderEntry& other) const {
    return kind == other.kind &&
           (kind == Kind::Mode ? mode == other.mode : placeholderIndex == other.placeholderIndex);
  }
};

// The drag-to-reorder rules of the search-order editor.
namespace QuickPasteSearchOrderPreview {
int insertionIndex(const QuickPasteSearchModeOrder& order, QuickPasteSearchMode dragged,
                   std::optional<QuickPasteSearchMode> target);
QList<QuickPasteSearchOrderEntry> entries(const QuickPasteSearchModeOrder& order,
                                          std::optional<QuickPasteSearchMode> dragged,
                                          std::optional<QuickPasteSearchMode> target,
                                          std::optional<int> insertionIndex);
QuickPasteSearchModeOrder movedOrder(const QuickPasteSearchModeOrder& order,
                                     QuickPasteSearchMode dragged, int insertionIndex);
} // namespace QuickPasteSearchOrderPreview

} // namespace olvu
