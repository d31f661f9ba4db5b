/*
 * Turns an option count and a visible row limit into the dropdown's sizes, clamping both so that
 * an empty list still gets its padding.
 */
#include "settings/shell/settings_dropdown_option.h"

#include <algorithm>

namespace olvu::SettingsDropdownMetrics {

bool listScrolls(int optionCount, int maxVisibleRows) {
  return optionCount > maxVisibleRows;
}

int listHeight(int optionCount, int maxVisibleRows) {
  const int rows = listScrolls(optionCount, maxVisibleRows) ? std::max(maxVisibleRows, 1)
                                                            : std::max(optionCount, 0);
  if (rows == 0) return 2 * kPadding;
  // Ten options with a limit of 8 give 8 * 34 + 7 * 4 + 16 = 316.
  return rows * kRowHeight + (rows - 1) * kRowSpacing + 2 * kPadding;
}

int listWidth(int width) {
  return std::max(width, kMinimumListWidth);
}

int controlWidth(int width) {
  return width + 24;
}

} // namespace olvu::SettingsDropdownMetrics
