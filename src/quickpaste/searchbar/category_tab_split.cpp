/*
 * Decides from estimated widths which custom categories stand in the row and which go into the
 * overflow menu, and which edges need a scroll cue. These are plain calculations that keep no
 * state: split adds up estimated widths with controlsWidth until the row is full, then makes sure
 * the selected category is among the visible ones where it can.
 */
#include "quickpaste/searchbar/category_tab_split.h"

#include "foundation/text/graphemes.h"

#include <algorithm>
#include <numeric>

namespace olvu::CategoryTabs {

double estimatedWidth(const QString& title, bool isCustom) {
  double width = 2 * kButtonHorizontalPadding;
  // Goes by whole characters as seen, so an emoji built from several code points counts once, by
  // its first.
  for (QStringView character : text::graphemeViews(title)) {
    const char32_t scalar = text::firstScalar(character);
    if (scalar < 0x80)
      width += 7;
    else if (scalar - 0x1F300 < 0x800)
      width += 15;
    else
      width += 13;
  }
  width = std::max(width, 28.0);
  return isCustom ? std::min(width, kCustomMaxWidth) : width;
}

ScrollCues scrollCues(double scroll, double maxScroll) {
  // Half a point of slack: a row scrolled to its end by fractions shows no cue there.
  if (maxScroll <= 0.5) return {};
  return {scroll > 0.5, scroll < maxScroll - 0.5};
}

double controlsWidth(const QList<double>& widths) {
  if (widths.isEmpty()) return 0;
  return std::accumulate(widths.begin(), widths.end(), 0.0) +
         kItemSpacing * double(widths.size() - 1);
}

CategoryTabSplit split(const QList<CategoryTabEntry>& categories, const QStringList& fixedTitles,
                       double viewportWidth, const QuickPasteCategoryFilter& active) {
  if (categories.isEmpty()) return {};
  // Before the first layout there is no width to go by, so nothing is moved into the menu yet.
  if (viewportWidth <= 1) return {categories, {}};
  const double available = std::max(viewportWidth - 4, 0.0);
  QList<double> fixed;
  for (const QString& title : fixedTitles)
    fixed << estimatedWidth(title, false);

  QList<double> all = fixed;
  for (const CategoryTabEntry& c : categories)
    all << estimatedWidth(c.name, true);
  all << kCreateButtonWidth;
  // Tried first without the overflow button, since a row that fits whole does not need one.
  if (controlsWidth(all) <= available) return {categories, {}};

  QList<CategoryTabEntry> visible;
  QList<double> candidate = fixed;
  for (const CategoryTabEntry& c : categories) {
    candidate << estimatedWidth(c.name, true);
    QList<double> row = candidate;
    row << kOverflowButtonWidth << kCreateButtonWidth;
    // Room for both buttons is reserved in each trial. The first category that does not fit ends
    // the search, even if a later one is narrower, so the visible ones keep their order.
    if (controlsWidth(row) > available) break;
    visible << c;
  }

  // The selected category stays in view: it takes the last visible place.
  if (active.kind == QuickPasteCategoryFilter::Kind::Custom && !visible.isEmpty()) {
    const auto hasActive = [&](const CategoryTabEntry& c) { return c.id == active.customId; };
    const auto selected = std::find_if(categories.begin(), categories.end(), hasActive);
    if (selected != categories.end() && std::none_of(visible.begin(), visible.end(), hasActive)) {
      visible.removeLast();
      visible << *selected;
    }
  }

  CategoryTabSplit result;
  result.visible = visible;
  // Walks the original list, so a category pushed out by the selected one returns to its usual
  // place in the menu.
  for (const CategoryTabEntry& c : categories) {
    const bool shown = std::any_of(visible.begin(), visible.end(),
                                   [&](const CategoryTabEntry& v) { return v.id == c.id; });
    if (!shown) result.overflow << c;
  }
  return result;
}

} // namespace olvu::CategoryTabs
