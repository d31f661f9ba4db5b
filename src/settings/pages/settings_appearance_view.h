#pragma once

#include "foundation/app_interface_language.h"
#include "model/quick_paste_appearance.h"
#include "model/quick_paste_manual_color.h"
#include "settings/pages/settings_binding.h"
#include "settings/shell/settings_dropdown_option.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace olvu {

class ColorPickerFocusRepair;

// What the appearance page works with; the app fills it from its model.
struct SettingsAppearanceEnvironment {
  PublishedSignal* languageChanged = nullptr;
  std::function<AppInterfaceLanguage()> language;
  // The colour mode; its write stores that field alone.
  SettingsBinding<QuickPasteColorMode> colorMode;
  // The desktop prefers dark surfaces now (the scheme a "system" mode follows).
  std::function<bool()> systemPrefersDark;
  // The hand-set colours of a scheme; the write refuses a text that is no colour.
  std::function<QString(QuickPasteManualColorControl, bool dark)> colorHex;
  std::function<bool(QuickPasteManualColorControl, bool dark, const QString&)> setColorHex;
  // The transparency and tint strength of a scheme, the shared corner radius and card text
  // size: each write runs the shared settings save with that one value.
  std::function<qint64(bool dark)> panelOpacity;
  std::function<void(bool dark, qint64)> setPanelOpacity;
  std::function<qint64(bool dark)> tintOpacity;
  std::function<void(bool dark, qint64)> setTintOpacity;
  SettingsBinding<qint64> cornerRadius;
  SettingsBinding<qint64> cardTextSize;
  // Any of the values above changed.
  QList<PublishedSignal*> appearanceChanged;
  // The live preview: the real panel, kept in its active look while the flag is set.
  std::function<void()> showPreview;
  std::function<void(bool)> setForcesActiveAppearance;
  // Brings a shown panel forward again after a tint change or while the colour dialog is
  // in use (nothing when it is hidden).
  std::function<void()> focusPreview;
  // Brings the settings window back after the colour dialog closed.
  std::function<void()> revealSettingsWindow;
};

// The tint strengths 0...10 as 0%...100%, and the transparency levels.
QList<SettingsDropdownOption> quickPasteTintOpacityOptions();

// Shapes the QuickPaste panel: a live preview, the colour mode, the hand-set colours and the
// tint of the scheme being edited, its transparency, the corner radius and the card text size.
// Every change acts at once on the running panel. The edited scheme follows the colour mode
// (the desktop's scheme for "system") when the page opens and when the mode changes; leaving
// the page ends the preview's forced active look. While the shared colour dialog is in use the
// previewed panel comes forward once per dialog session; when the dialog closes the settings
// window comes back. GUI thread.
class SettingsAppearanceView final : public QWidget {
  Q_OBJECT
public:
  explicit SettingsAppearanceView(SettingsAppearanceEnvironment environment,
                                  QWidget* parent = nullptr);
  ~SettingsAppearanceView() override;

  bool editsDarkScheme() const { return editingDark_; }
  void setEditsDarkScheme(bool dark);
  void syncEditingSchemeFromColorMode();
  void restoreEditedSchemeDefaults();
  void showLivePreview();
  QWidget* content() const { return content_; }
  ColorPickerFocusRepair& colorPickerFocusRepair() const { return *repair_; }

protected:
  void hideEvent(QHideEvent* event) override;

private:
  void rebuild();
  QWidget* previewSection();
  QWidget* colorModeSection();
  QWidget* colorsSection(bool dark);
  QWidget* transparencySection(bool dark);
  QWidget* cardTextSection();
  QString label(const char* source) const;

  SettingsAppearanceEnvironment env_;
  QVBoxLayout* layout_ = nullptr;
  QPointer<QWidget> content_;
  bool editingDark_ = false;
  ColorPickerFocusRepair* repair_ = nullptr;
};

} // namespace olvu
