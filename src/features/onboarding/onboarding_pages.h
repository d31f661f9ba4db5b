#pragma once

#include "features/onboarding/first_launch_onboarding_step.h"
#include "features/onboarding/first_launch_onboarding_style.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;

namespace olvu {

// What the guide's pages paint with: the palette of the scheme and the lookup of a source
// text in the guide's language.
struct OnboardingPaintContext {
  FirstLaunchOnboardingPalette palette;
  std::function<QString(const QString&)> localize;
  QString text(const char* source) const;
};

namespace OnboardingPages {

// A shortcut tile of the shortcuts page: the stored glyphs and its texts.
struct ShortcutTile {
  const char* keys;
  const char* title;
  const char* detail;
};
// A value card of the welcome page: its symbol and texts.
struct WelcomeValueRow {
  const char* symbol;
  const char* title;
  const char* detail;
};
const QList<WelcomeValueRow>& welcomeValueRows();
// The global shortcuts the guide teaches, as this desktop's defaults.
const QList<ShortcutTile>& shortcutTiles();
// The keycaps of a stored shortcut: its display text split at "+" ("⌃⌥C" -> Ctrl, Alt, C).
QStringList keycaps(const QString& glyphs);
// A looked-up text with the shortcut glyph runs it names ("⌘+⇧+V", "⌥+C", "⇧⌘L") shown as
// this desktop's keys.
QString withDisplayedShortcuts(const QString& text);
// The status menu the preferences page draws: the source texts of the real menu's entries, in
// its order.
QStringList trayMenuEntries();

// The welcome page's measures for a content area of `size`.
struct WelcomeMetrics {
  double sideInset;
  double contentWidth;
  double previewHeight;
  double topInset;
};
WelcomeMetrics welcomeMetrics(QSizeF size);

// The size from `size` down to `size * minScale`, in half points, at which `text` fits
// `width` in `maxLines` lines (1: one line, unwrapped); `fits` false when even the smallest
// does not.
struct FittedText {
  double size;
  bool fits;
};
FittedText fittedSize(const QString& text, double size, QFont::Weight weight, double width,
                      int maxLines, double minScale);

// A value card of the welcome page: its text column's width for the page's content width and
// the sizes its title (one line) and detail (two lines) shrink to.
struct WelcomeValueCardFit {
  double textWidth;
  double titleSize;
  double detailSize;
  bool fits;
};
WelcomeValueCardFit fitWelcomeValueCard(const QString& title, const QString& detail,
                                        double contentWidth);

// The grid-patterned background over the whole window.
void paintBackground(QPainter& painter, const QRectF& rect, const FirstLaunchOnboardingPalette& p);
// One page into its content area.
void paintPage(QPainter& painter, FirstLaunchOnboardingStep step, const QRectF& content,
               const OnboardingPaintContext& context);
// The vertical positions of the grid lines for a canvas `extent` long.
QList<double> gridLines(double extent);

} // namespace OnboardingPages

} // namespace olvu
