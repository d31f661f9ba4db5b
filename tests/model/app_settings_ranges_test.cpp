/*
 * Checks that settings are clamped to their ranges and that the cases here cover every ranged
 * setting. One test feeds each range values around its bounds. The other collects the names of the
 * ranged settings by expanding the settings table with its own macros, so a new ranged setting
 * without a case fails the run.
 */
#include "model/app_settings_ranges.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <variant>

namespace olvu {
namespace {

using Range = std::variant<SettingRange<qint64>, SettingRange<double>>;

struct RangeCase {
  const char* field;
  Range range;
  // Bounds are held as double for both kinds of range; whole numbers of this size convert without
  // loss.
  double low;
  double high; // infinity: no upper bound
};

constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// Every ranged setting with the bounds the load, the save and the app model keep it within.
const RangeCase kCases[] = {
    {"maxIndexedFileSizeMB", AppSettingsRange::maxIndexedFileSizeMB, 1, kUnbounded},
    {"maxOCRImageSizeMB", AppSettingsRange::maxOCRImageSizeMB, 1, kUnbounded},
    {"maxOCRPDFPageCount", AppSettingsRange::maxOCRPDFPageCount, 1, kUnbounded},
    {"panelOpacity", AppSettingsRange::panelOpacity, 0, 100},
    {"quickPasteWindowCornerRadius", AppSettingsRange::quickPasteWindowCornerRadius, 0, 40},
    {"quickPasteCardTextSize", AppSettingsRange::quickPasteCardTextSize, 10, 20},
    {"quickPastePreviewTextSize", AppSettingsRange::quickPastePreviewTextSize, 12, 28},
    {"quickPastePanelTintOpacity", AppSettingsRange::quickPastePanelTintOpacity, 0, 10},
    {"quickPasteDarkPanelOpacity", AppSettingsRange::quickPasteDarkPanelOpacity, 0, 100},
    {"quickPasteDarkPanelTintOpacity", AppSettingsRange::quickPasteDarkPanelTintOpacity, 0, 10},
    {"stackPanelOpacity", AppSettingsRange::stackPanelOpacity, 0, 100},
    {"quickPasteSoundVolume", AppSettingsRange::quickPasteSoundVolume, 0, 100},
    {"desktopPetScale", AppSettingsRange::desktopPetScale, 2, 6},
    {"desktopPetOpacity", AppSettingsRange::desktopPetOpacity, 0, 100},
};

template <class T> T clampedAs(const SettingRange<T>& range, double value) {
  return clampedSetting(range, T(value));
}

TEST(AppSettingsRangesTest, ValuesBelowOrAboveARangeMoveToItsBoundsAndTheBoundsStay) {
  for (const RangeCase& c : kCases) {
    SCOPED_TRACE(c.field);
    // The step has to fit the type. With 0.5 on a whole-number range starting at 1, the value 1.5
    // would be cut to 1 and never compare equal to 1.5.
    const double step = std::holds_alternative<SettingRange<double>>(c.range) ? 0.5 : 1;
    // Visiting the variant picks the range's own type, and the result returns as double so that
    // one set of checks serves both types.
    const auto clamp = [&](double value) {
      return std::visit([value](const auto& range) { return double(clampedAs(range, value)); },
                        c.range);
    };
    EXPECT_EQ(clamp(c.low - step), c.low);
    EXPECT_EQ(clamp(c.low), c.low);
    EXPECT_EQ(clamp(c.low + step), c.low + step);
    if (c.high == kUnbounded) {
      // Without an upper bound a very large value must come back unchanged, and the checks at the
      // high end do not apply.
      EXPECT_EQ(clamp(1e12), 1e12);
      continue;
    }
    EXPECT_EQ(clamp(c.high - step), c.high - step);
    EXPECT_EQ(clamp(c.high), c.high);
    EXPECT_EQ(clamp(c.high + step), c.high);
  }
}

TEST(AppSettingsRangesTest, EveryRangeInTheSettingsTableHasACase) {
  QStringList ranged;
// Strips the parentheses of the table's range column: followed by (a, b) it leaves a, b, and
// followed by () it leaves nothing.
#define OLVU_TEST_RANGE_BOUNDS(...) __VA_ARGS__
// The append is emitted only if some bounds are left, so a setting with an empty range adds no
// name.
#define OLVU_TEST_RANGED_I(name, ...) __VA_OPT__(ranged << QStringLiteral(#name);)
// Passing through this level turns the stripped bounds into separate arguments before the macro
// above tests for them.
#define OLVU_TEST_RANGED_II(name, ...) OLVU_TEST_RANGED_I(name, __VA_ARGS__)
#define OLVU_TEST_RANGED(A, name, Type, optionality, storage, initial, mirror, range, save)        \
  OLVU_TEST_RANGED_II(name, OLVU_TEST_RANGE_BOUNDS range)
  OLVU_APP_SETTINGS_TABLE(OLVU_TEST_RANGED, )
#undef OLVU_TEST_RANGED
#undef OLVU_TEST_RANGED_II
#undef OLVU_TEST_RANGED_I
#undef OLVU_TEST_RANGE_BOUNDS
  QStringList covered;
  for (const RangeCase& c : kCases)
    covered << QString::fromLatin1(c.field);
  // Sorting makes the order of the two tables irrelevant; a name listed twice in one of them still
  // fails the comparison.
  ranged.sort();
  covered.sort();
  EXPECT_EQ(ranged, covered);
}

} // namespace
} // namespace olvu
