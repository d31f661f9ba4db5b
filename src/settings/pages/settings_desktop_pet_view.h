#pragma once

#include "settings/pages/settings_binding.h"
#include "settings/shell/settings_dropdown_option.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace olvu {

// What the desktop-pet page works with: each value's write is the pet's own setter, which
// normalises, stores its field and re-applies the pet.
struct SettingsDesktopPetEnvironment {
  PublishedSignal* languageChanged = nullptr;
  SettingsBinding<bool> enabled;
  SettingsBinding<bool> reactsToClipboard;
  SettingsBinding<bool> autoHideAtEdge;
  SettingsBinding<bool> followsKeyboard;
  SettingsBinding<bool> clickToPaste;
  SettingsBinding<bool> doubleClickOpensQuickPaste;
  // "regular" or "cool".
  SettingsBinding<QString> eyeExpression;
  SettingsBinding<QString> tintColor;
  SettingsBinding<bool> crown;
  SettingsBinding<qint64> opacity;
  SettingsBinding<double> scale;
  std::function<void()> resetPosition;
};

// The eye choices, in order.
QList<SettingsDropdownOption> desktopPetEyeExpressionOptions();
// The opacity a slider position stores: the nearest whole number, halves away from zero.
qint64 desktopPetOpacityFromSlider(double value);

// The desktop-pet page: behaviour, appearance, size and position. While the pet is off every
// control but the switch and the colour row is dimmed and inert. GUI thread.
class SettingsDesktopPetView final : public QWidget {
  Q_OBJECT
public:
  explicit SettingsDesktopPetView(SettingsDesktopPetEnvironment environment,
                                  QWidget* parent = nullptr);

private:
  void rebuild();
  // The page's cards; `dimmed` collects what dims while the pet is off.
  QWidget* behaviourSection(QWidget* page, QList<QWidget*>& dimmed);
  QWidget* appearanceSection(QWidget* page, QList<QWidget*>& dimmed);
  QWidget* sizeSection(QList<QWidget*>& dimmed);
  QWidget* positionSection(QList<QWidget*>& dimmed);

  SettingsDesktopPetEnvironment env_;
  QVBoxLayout* layout_ = nullptr;
  QPointer<QWidget> content_;
};

} // namespace olvu
