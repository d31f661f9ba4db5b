#pragma once

#include "model/quick_paste_appearance.h"
#include "model/quick_paste_manual_color.h"
#include "quickpaste/data/quick_paste_appearance_palette.h"

#include <QObject>
#include <QString>

#include <functional>

namespace olvu {

class AppContext;
class PanelWindowSystem;
struct AppSettings;
struct CalculatorAppearance;

// The QuickPaste colours as the settings hold them: the scheme in force, the user's palette
// of each scheme, the colour mode and hand-set colours stored from the appearance page, and
// the notebook kept drawn in the palette in force. GUI thread, for the life of the app.
class QuickPasteAppearanceColors final : public QObject {
  Q_OBJECT
public:
  // Changes the settings row off the GUI thread and publishes whether it was stored; `done`
  // hears that.
  using WriteSettingsRow =
      std::function<void(std::function<void(AppSettings&)> change, std::function<void(bool)> done)>;

  // `windows`: none where there is no panel window system (the glass then stays opaque).
  QuickPasteAppearanceColors(AppContext& context, PanelWindowSystem* windows,
                             WriteSettingsRow writeSettingsRow);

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

  AppContext& context_;
  PanelWindowSystem* windows_;
  WriteSettingsRow writeSettingsRow_;
};

} // namespace olvu
