#pragma once

#include "settings/pages/settings_general_environment.h"
#include "settings/pages/settings_paste_destination_section.h"
#include "settings/shell/settings_linear_layout.h"
#include "settings/shell/settings_overlays.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace olvu {

// The general page of the settings window. It holds no setting: every control reads the model
// through its binding and writes through the model's own setter or the shared save. A change of the
// interface language builds the page again in the new language; the paste-mode section asks for the
// posting permission afresh whenever Olvu becomes active again. GUI thread.
class SettingsGeneralView final : public QWidget {
  Q_OBJECT
public:
  explicit SettingsGeneralView(SettingsGeneralEnvironment environment, QWidget* parent = nullptr);
  ~SettingsGeneralView() override;

  // The page's column (rebuilt on every language change).
  QWidget* content() const { return content_; }
  // The paste-mode card now shown.
  SettingsPasteDestinationSection* pasteDestinationSection() const { return pasteSection_; }
  int pasteAutomationPermissionRefreshToken() const { return refreshToken_; }
  void refreshPasteAutomationPermission();
  void requestPasteAutomationPermission(std::optional<QRect> sourceFrame);
  bool showsApplicationQuitConfirmation() const { return quit_ != nullptr; }
  void showApplicationQuitConfirmation();
  void cancelApplicationQuit();
  void confirmApplicationQuit();

private:
  void rebuild();
  void rebuildPasteSection();
  QWidget* makeGeneralPage();

  SettingsGeneralEnvironment env_;
  QVBoxLayout* layout_ = nullptr;
  QPointer<QWidget> content_;
  int refreshToken_ = 0;
  QPointer<QWidget> pasteHolder_;
  QPointer<SettingsPasteDestinationSection> pasteSection_;
  QPointer<SettingsLinearConfirmationOverlay> quit_;
};

} // namespace olvu
