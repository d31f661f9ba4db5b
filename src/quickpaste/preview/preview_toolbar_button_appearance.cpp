/*
 * Holds a fixed table of drawing values for four cases, light or dark and enabled or disabled, and
 * returns one by value. A shadow opacity or radius of zero makes the toolbar button skip its
 * shadow.
 */
#include "quickpaste/preview/preview_toolbar_button_appearance.h"

namespace olvu {

namespace {

// The named colour supplies red, green and blue; the given alpha replaces its own.
QColor withAlpha(Qt::GlobalColor color, double alpha) {
  QColor c(color);
  c.setAlphaF(float(alpha));
  return c;
}

} // namespace

// The values are listed by position, in the order the struct declares its fields: base, top,
// bottom, stroke, foreground, then shadow opacity, radius and offset. Neighbouring fields are
// plain doubles, so reordering them would compile and silently change the look.
QuickPastePreviewToolbarButtonAppearance
QuickPastePreviewToolbarButtonAppearance::resolved(bool dark, bool isDisabled) {
  // A white share that falls from top to bottom, 0.10 to 0.045 when enabled, gives the tile its
  // gradient.
  if (dark)
    return isDisabled ? QuickPastePreviewToolbarButtonAppearance{0.10,
                                                                 0.045,
                                                                 0.025,
                                                                 0.10,
                                                                 withAlpha(Qt::white, 0.30),
                                                                 0.12,
                                                                 3,
                                                                 1}
                      : QuickPastePreviewToolbarButtonAppearance{
                            0.16, 0.10, 0.045, 0.22, withAlpha(Qt::white, 0.82), 0.20, 5, 1};
  // In the light scheme the button is a flat white veil without a shadow.
  return isDisabled ? QuickPastePreviewToolbarButtonAppearance{0,
                                                               0.08,
                                                               0.08,
                                                               0.08,
                                                               withAlpha(Qt::black, 0.30),
                                                               0,
                                                               0,
                                                               0}
                    : QuickPastePreviewToolbarButtonAppearance{
                          0, 0.14, 0.14, 0.16, withAlpha(Qt::black, 0.72), 0, 0, 0};
}

} // namespace olvu
