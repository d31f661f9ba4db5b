/*
 * Pure arithmetic for the top bar's widths and the tooltip's size and position. widths() sizes the
 * search block and the tools first and leaves the tabs what remains of the content width. When
 * those two need more than there is, the tabs get zero and the row is wider than the content.
 */
#include "quickpaste/searchbar/quick_paste_top_bar_layout.h"

#include "quickpaste/panel/quick_paste_panel_layout.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace olvu::QuickPasteTopBarLayout {

namespace {

double availableWidth(double panelWidth) {
  return std::max(0.0, panelWidth - 12 - 12);
}

} // namespace

double gapWidth(double panelWidth) {
  return QuickPastePanelLayout::topBarSpacerWidth(panelWidth);
}

double contentWidth(double panelWidth) {
  return availableWidth(panelWidth) - 2 * gapWidth(panelWidth);
}

double searchReferenceWidth(double panelWidth) {
  const double c = contentWidth(panelWidth);
  // A content width of 1000 gives 420, and from that activeSearchFieldWidth makes 204.
  return c <= 0 ? 380.0 : std::clamp(c * 0.42, 380.0, 520.0);
}

double activeSearchFieldWidth(double referenceWidth) {
  return std::floor(referenceWidth * 0.4872);
}

double searchBarTrailingWidth(std::optional<double> updatePromptWidth) {
  return updatePromptWidth ? kUpdatePromptLeadingSpacing + *updatePromptWidth
                           : kSearchBarTrailingReserveWidth;
}

// Three modes, no update prompt and a reference of 420 give 8 + 24 + 100 + 204 + 17 = 353.
double searchVisualBlockWidth(double referenceWidth, int searchModeCount,
                              std::optional<double> updatePromptWidth) {
  const int n = searchModeCount;
  return std::max(0, n + 1) * kSearchModeButtonSpacing + searchBarTrailingWidth(updatePromptWidth) +
         std::max(0, n - 1) * kInactiveModeButtonBudget + activeSearchFieldWidth(referenceWidth) +
         kRowModeToggleButtonSize;
}

// Gives 280 while recording runs and 366 while paused, the extent QuickPasteToolsStrip::relayout
// fills from the right.
double toolbarButtonsWidth(bool recordingPaused) {
  const double b = kToolbarButtonSize;
  const int p = kPrimaryToolCount;
  const double group = b * p + std::max(0, p - 1) * kToolbarButtonSpacing +
                       kPrimaryGroupTrailingInset + kPauseButtonGroupGap;
  return b + group + (recordingPaused ? kPauseStatusWidth + kPauseCountdownSpacing : 0.0);
}

QuickPasteTopBarLayoutWidths widths(const QuickPasteTopBarLayoutInputs& inputs) {
  const double c = std::max(0.0, contentWidth(inputs.panelWidth));
  const double reference = searchReferenceWidth(inputs.panelWidth);
  QuickPasteTopBarLayoutWidths result;
  result.searchBlockWidth =
      searchVisualBlockWidth(reference, inputs.searchModeCount, inputs.updatePromptWidth);
  // The extra 8 points stay free to the left of the first tool.
  result.toolsWidth = toolbarButtonsWidth(inputs.recordingPaused) + 8;
  result.categoryTabsWidth = std::max(0.0, c - result.searchBlockWidth - result.toolsWidth);
  return result;
}

double tooltipWidth(const QuickPasteToolbarTooltipContent& content, const QFont& font) {
  const QFontMetricsF metrics(font);
  const double title = std::ceil(metrics.horizontalAdvance(content.title));
  const double shortcut =
      std::ceil(metrics.horizontalAdvance(content.shortcut.value_or(QString())));
  // A title of 40 and a shortcut of 50 give 138; a title of 20 alone gives 52, raised to 72.
  return std::max(title + shortcut + (content.shortcut ? 16.0 : 0.0) + 32.0, 72.0);
}

double clampedTooltipCenterX(double x, double tooltipWidth, double panelWidth) {
  const double lo = tooltipWidth / 2 + 14;
  // A panel too narrow for the tooltip and both margins would put hi below lo, which std::clamp
  // does not allow; the left margin then wins.
  const double hi = std::max(lo, panelWidth - tooltipWidth / 2 - 14);
  return std::clamp(x, lo, hi);
}

} // namespace olvu::QuickPasteTopBarLayout
