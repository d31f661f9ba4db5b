#pragma once

#include "model/quick_paste_appearance.h"

#include <QString>

namespace olvu {

// The user's colours of the QuickPaste panel for one scheme, as the settings hold them: hex
// texts and the opacity codes the panel background interprets. Taken as they stand; the
// settings load already replaced empty or outdated colours.
struct QuickPasteAppearancePalette {
  qint64 panelOpacity = 0;
  QString panelTintHex;
  qint64 panelTintOpacity = 0;
  QString previewBgHex;
  QString cardTopBarHex;
  QString cardSelectedTopBarHex;
  QString categoryActiveHex;
  QString categoryForegroundHex;
  QString categorySelectedForegroundHex;
  QString searchForegroundHex;
  QString toolbarIconHex;
  QString toolbarIconBackgroundHex;
  ColorScheme colorScheme = ColorScheme::Light;

  bool operator==(const QuickPasteAppearancePalette&) const = default;
};

} // namespace olvu
