/*
 * Tells dark from light by comparing the lightness of the active window background with that of
 * its text.
 */
#include "ui/desktop_color_scheme.h"

#include <QGuiApplication>
#include <QPalette>

namespace olvu {

ColorScheme desktopColorScheme(const QPalette& palette) {
  const int window = palette.color(QPalette::Active, QPalette::Window).lightness();
  const int text = palette.color(QPalette::Active, QPalette::WindowText).lightness();
  // Equal lightness counts as light.
  return window < text ? ColorScheme::Dark : ColorScheme::Light;
}

ColorScheme desktopColorScheme() {
  return desktopColorScheme(QGuiApplication::palette());
}

} // namespace olvu
