#pragma once

#include "model/quick_paste_appearance.h"
#include "model/quick_paste_manual_color.h"
#include "quickpaste/data/quick_paste_appearance_palette.h"

#include <QObject>
#include <QString>

namespace olvu {

class AppModel;
struct CalculatorAppearance;

// The QuickPaste colours as the settings hold them: the scheme in force, the user's palette
// of each scheme, the colour mode and hand-set colours stored from the appearance page, and
// the notebook kept drawn in the palette in force. GUI thread, for the life of the model.
class QuickPasteAppearanceColors final : public QObject {
  Q_OBJECT
public:
  explicit QuickPasteAppearanceColors(AppModel& model);

  // The scheme in force for a system scheme.
  ColorScheme resolvedColorScheme(ColorScheme systemColorScheme) const;
  // The user's palette of a scheme.
  QuickPasteAppearancePalette palette(ColorScheme scheme) const;
  // The palette of the scheme in force on this desktop now.
  QuickPasteAppearancePalette effectivePalette() const;
  // The notebook's colours and glass from the palette in force and the compositor.
  CalculatorAppearance calculatorAppearance() const;

  // The colour mode, stored alone (the same mode again stores nothing).
  void setColorMode(QuickPasteColorMode mode);
  // One hand-set colour of a scheme (the panel background also sets the preview background):
  // false, storing nothing, when the text is not six hexadecimal digits.
  bool setManualColor(QuickPasteManualColorControl control, ColorScheme scheme,
                      const QString& text);

  // Keeps the notebook in the palette in force from now on.
  void observeCalculatorAppearance();

private:
  void refreshCalculatorAppearance();

  AppModel& model_;
};

} // namespace olvu
