#pragma once

#include "quickpaste/data/quick_paste_category_filter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace olvu {

// A custom category as the tab row sees it.
struct CategoryTabEntry {
  QUuid id;
  QString name;
  bool operator==(const CategoryTabEntry&) const = default;
};

// Which custom categories stand in the row as tabs and which go into the "more" menu.
struct CategoryTabSplit {
  QList<CategoryTabEntry> visible;
  QList<CategoryTabEntry> overflow;
  bool operator==(const CategoryTabSplit&) const = default;
};

namespace CategoryTabs {

inline constexpr double kButtonHorizontalPadding = 5;
inline constexpr double kItemSpacing = 16;
inline constexpr double kCustomMaxWidth = 118;
inline constexpr double kOverflowButtonWidth = 26;
inline constexpr double kCreateButtonWidth = 26;

// A tab's width estimated from its title: 7 per ASCII character, 15 per emoji, 13 for any
// other, plus the padding; at least 28, custom tabs at most 118. Estimated rather than
// measured so the split needs no font and never changes with rendering.
double estimatedWidth(const QString& title, bool isCustom);
// The widths laid out in a row with the item spacing between them.
double controlsWidth(const QList<double>& widths);
// `fixedTitles` are the six built-in titles as shown; `viewportWidth` the row's measured
// width, 0 before the first layout.
CategoryTabSplit split(const QList<CategoryTabEntry>& categories, const QStringList& fixedTitles,
                       double viewportWidth, const QuickPasteCategoryFilter& active);

// A row too narrow for its tabs scrolls sideways; each edge past which tabs lie shows a cue
// (its tabs fade out under a chevron) that scrolls toward them when pressed.
inline constexpr double kScrollCueWidth = 22;
struct ScrollCues {
  bool leading = false;
  bool trailing = false;
  bool operator==(const ScrollCues&) const = default;
};
// `scroll` how far the row is scrolled, `maxScroll` how far it can be (0: it all fits).
ScrollCues scrollCues(double scroll, double maxScroll);

} // namespace CategoryTabs

} // namespace olvu
