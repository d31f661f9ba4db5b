#pragma once

#include <QFont>
#include <QString>

#include <optional>

namespace olvu {

// The widths the top bar's row is split into: the search block, the category tabs and the
// tools strip (left to right), before flooring.
struct QuickPasteTopBarLayoutWidths {
  double searchBlockWidth = 0;
  double categoryTabsWidth = 0;
  double toolsWidth = 0;
  bool operator==(const QuickPasteTopBarLayoutWidths&) const = default;
};

// What the split depends on.
struct QuickPasteTopBarLayoutInputs {
  double panelWidth = 1320;
  int searchModeCount = 3;
  bool recordingPaused = false;
  // The width of the restart-to-update button while an update is ready to install.
  std::optional<double> updatePromptWidth;
};

struct QuickPasteToolbarTooltipContent {
  QString title;
  std::optional<QString> shortcut;
};

namespace QuickPasteTopBarLayout {

inline constexpr double kSearchModeButtonSpacing = 2;
inline constexpr double kSearchModeButtonHeight = 44;
inline constexpr double kTopBarHeight = 44;
inline constexpr double kSearchFieldInputHeight = 32;
inline constexpr double kSearchFieldUnderlineHeight = 1.05;
inline constexpr double kSearchBarTrailingReserveWidth = 24;
inline constexpr double kUpdatePromptLeadingSpacing = 12;
inline constexpr double kRowModeToggleButtonSize = 17;
inline constexpr double kInactiveModeButtonBudget = 50;
inline constexpr double kToolbarButtonSize = 40;
inline constexpr double kToolbarButtonSpacing = 14;
inline constexpr double kPrimaryGroupTrailingInset = 10;
inline constexpr double kPauseButtonGroupGap = 28;
inline constexpr double kPauseStatusWidth = 76;
inline constexpr double kPauseCountdownSpacing = 10;
inline constexpr int kPrimaryToolCount = 4;

// The width between the two 12-point margins and the two proportional insets.
double contentWidth(double panelWidth);
// One of the two transparent gaps between the row's three blocks.
double gapWidth(double panelWidth);
// The reference the search field is sized from: 42 % of the content width, 380…520.
double searchReferenceWidth(double panelWidth);
// The expanded entry of the active mode.
double activeSearchFieldWidth(double referenceWidth);
double searchBarTrailingWidth(std::optional<double> updatePromptWidth);
double searchVisualBlockWidth(double referenceWidth, int searchModeCount,
                              std::optional<double> updatePromptWidth);
double toolbarButtonsWidth(bool recordingPaused);
QuickPasteTopBarLayoutWidths widths(const QuickPasteTopBarLayoutInputs& inputs);

// A toolbar tooltip's width in `font` (the interface font at 12): the title, the shortcut
// 16 points apart, 16 points of padding each side, at least 72.
double tooltipWidth(const QuickPasteToolbarTooltipContent& content, const QFont& font);
// The tooltip's centre, kept 14 points inside both panel edges.
double clampedTooltipCenterX(double x, double tooltipWidth, double panelWidth);

} // namespace QuickPasteTopBarLayout

} // namespace olvu
