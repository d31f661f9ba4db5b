#pragma once

#include "model/quick_paste_appearance.h"
#include "ui/glass_render_context.h"
#include "ui/quick_paste_glass_panel_background.h"

#include <QColor>
#include <QString>

namespace olvu {

// The notebook's colours: the user's QuickPaste palette of the scheme in force (as its hex
// texts and opacity code) and what the desktop lets glass do. Everything the window draws is
// derived here, so a settings or light/dark change is one new value pushed to the window.
struct CalculatorAppearance {
  ColorScheme scheme = ColorScheme::Light;
  qint64 panelOpacity = 0; // 0 opaque ... 100 fully transparent
  QString panelTintHex;
  QString accentHex;     // the palette's selected card top bar
  QString foregroundHex; // the palette's search text
  GlassRenderContext glass;

  bool operator==(const CalculatorAppearance&) const = default;

  QColor panelTintColor() const;
  QColor accentColor() const;
  QColor primaryTextColor() const;
  // The green of results in the editor and of the total.
  QColor resultColor() const;
  QColor borderColor() const;
  // The glass background of the whole window, corner radius 10.
  QuickPasteGlassPanelBackground background() const;
};

} // namespace olvu
