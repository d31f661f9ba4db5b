/*
 * Checks the manual colours of the quick-paste window and the mapping of a stored opacity to a
 * transparency level. Hex text is normalised before use, and each control has a default for the
 * light and the dark scheme.
 */
#include "model/quick_paste_appearance.h"
#include "model/quick_paste_manual_color.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(QuickPasteManualColorTest, OnlySixHexDigitsAreAColour) {
  // A valid value comes back in upper case without its "#"; anything else comes back absent, with
  // no fallback colour.
  const std::pair<const char*, std::optional<QString>> cases[] = {
      {"0180ff", "0180FF"},     {" #a1B2c3 ", "A1B2C3"},   {"#GGG", std::nullopt},
      {"12345", std::nullopt},  {"1234567", std::nullopt}, {"", std::nullopt},
      {"#12 456", std::nullopt}};
  for (const auto& [text, want] : cases)
    EXPECT_EQ(QuickPasteManualColors::normalizedHex(QString::fromUtf8(text)), want) << text;
}

TEST(QuickPasteManualColorTest, DefaultsOfBothSchemes) {
  // The lists follow the order of kAllQuickPasteManualColorControls, so reordering that array
  // fails this test even if no colour changes.
  QStringList light, dark;
  for (QuickPasteManualColorControl c : kAllQuickPasteManualColorControls) {
    light << QuickPasteManualColors::defaultHex(c, false);
    dark << QuickPasteManualColors::defaultHex(c, true);
  }
  EXPECT_EQ(light,
            (QStringList{"F1F7FF", "2F2A2F", "B7BEC3", "0180FF", "0180FF", "5E5E5E", "FFFFFF"}));
  EXPECT_EQ(dark,
            (QStringList{"343638", "FFFFFF", "000000", "000000", "000000", "FFFFFF", "FFFFFF"}));
}

TEST(QuickPasteManualColorTest, AStoredOpacityShowsAsItsNearestLevel) {
  using T = QuickPasteWindowTransparencyOption;
  // The cases sit on the borders: 0 and below is Opaque, 1 to 50 Translucent, 51 and above
  // Transparent.
  const std::pair<qint64, T> cases[] = {
      {-3, T::Opaque},      {0, T::Opaque},       {1, T::Translucent},  {50, T::Translucent},
      {51, T::Transparent}, {70, T::Transparent}, {100, T::Transparent}};
  for (const auto& [opacity, want] : cases)
    EXPECT_EQ(nearestTransparencyOption(opacity), want) << opacity;
}

} // namespace
} // namespace olvu
