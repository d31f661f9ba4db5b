/*
 * Builds the guide's complete colour set for the dark or the light scheme. Most entries are white
 * or black at some opacity, so whatever lies beneath shows through, and the accent colour is read
 * afresh on each call.
 */
#include "features/onboarding/first_launch_onboarding_style.h"

#include "settings/shell/settings_style.h"

namespace olvu {
namespace {

// Components run from 0 to 1, not 0 to 255; alpha defaults to opaque.
QColor rgb(double r, double g, double b, double a = 1) {
  return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

} // namespace

FirstLaunchOnboardingPalette FirstLaunchOnboardingPalette::make(bool dark) {
  const QColor accent = SettingsStyle::accentColor();
  const auto white = [](double a) { return rgb(1, 1, 1, a); };
  const auto black = [](double a) { return rgb(0, 0, 0, a); };
  FirstLaunchOnboardingPalette p;
  p.prefersDarkSurfaces = dark;
  // A new palette field needs a value in both branches, or one scheme is left with an invalid
  // colour.
  if (dark) {
    p.backgroundColors = {rgb(0.055, 0.06, 0.073), rgb(0.041, 0.045, 0.056),
                          rgb(0.067, 0.072, 0.086)};
    p.gridLineColor = white(0.06);
    p.backgroundHighlightColors = {white(0.07), SettingsStyle::withOpacity(accent, 0.05),
                                   Qt::transparent};
    p.headerIconFill = white(0.06);
    p.headerIconStroke = white(0.095);
    // The three text ranks share one base colour and differ in opacity alone, here and in the
    // light branch.
    p.primaryText = white(0.92);
    p.secondaryText = white(0.66);
    p.tertiaryText = white(0.48);
    p.cardFill = rgb(0.08, 0.086, 0.104, 0.96);
    p.cardStroke = white(0.09);
    p.iconFill = SettingsStyle::withOpacity(accent, 0.18);
    p.progressInactiveFill = white(0.14);
    p.footerFill = rgb(0.06, 0.065, 0.078, 0.94);
    p.footerTopStroke = white(0.08);
    p.cardShadowOpacity = 0.2;
  } else {
    p.backgroundColors = {rgb(0.966, 0.969, 0.976), rgb(0.946, 0.95, 0.96),
                          rgb(0.985, 0.986, 0.99)};
    p.gridLineColor = black(0.045);
    p.backgroundHighlightColors = {white(0.78), SettingsStyle::withOpacity(accent, 0.04),
                                   Qt::transparent};
    p.headerIconFill = white(0.72);
    p.headerIconStroke = black(0.06);
    p.primaryText = black(0.82);
    p.secondaryText = black(0.58);
    p.tertiaryText = black(0.42);
    p.cardFill = white(0.74);
    p.cardStroke = black(0.065);
    p.iconFill = SettingsStyle::withOpacity(accent, 0.1);
    p.progressInactiveFill = black(0.1);
    p.footerFill = rgb(0.958, 0.962, 0.97, 0.9);
    p.footerTopStroke = black(0.06);
    // Much weaker than the 0.2 of the dark scheme.
    p.cardShadowOpacity = 0.045;
  }
  return p;
}

} // namespace olvu
