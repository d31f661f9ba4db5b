#pragma once

#include "model/shared_enums.h"

#include <QAbstractButton>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace olvu {

class SettingsScreenFrameReader;

// The eight texts of the paste-mode card, already in the interface language.
struct SettingsPasteDestinationTexts {
  QString sectionTitle;
  QString activeApplicationTitle;
  QString activeApplicationDescription;
  QString dragAndDropTitle;
  QString dragAndDropDescription;
  QString clipboardTitle;
  QString clipboardDescription;
  QString permissionActionTitle;
};

// The general page's source texts of the card.
SettingsPasteDestinationTexts settingsPasteDestinationSourceTexts();

// Whether the card offers the permission request: pasting into the application in front is
// chosen and posting keys is not allowed.
bool pasteDestinationShowsPermissionRequest(PasteDestinationMode selected, bool mayPostKeys);

// One selectable mode: a radio mark, title and wrapping description; a click anywhere on it
// selects (every time, also when selected). Accessible as a radio button named by its title,
// its description as the description. GUI thread.
class SettingsPasteDestinationOptionRow final : public QAbstractButton {
  Q_OBJECT
public:
  SettingsPasteDestinationOptionRow(const QString& title, const QString& description,
                                    QWidget* parent = nullptr);
  void setSelected(bool selected);
  bool isSelected() const { return isChecked(); }
  // The place at the trailing end (the request button).
  QWidget* trailingSlot() const { return trailing_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void nextCheckState() override {}

private:
  QLabel* title_ = nullptr;
  QLabel* description_ = nullptr;
  QWidget* trailing_ = nullptr;
};

// The paste-mode card of the general page: its header, the two modes and the fixed drag row.
// The embedding page hands in the texts, the selected mode, the permission state and the two
// actions, and builds the card again when any of them changes. GUI thread.
class SettingsPasteDestinationSection final : public QWidget {
  Q_OBJECT
public:
  SettingsPasteDestinationSection(const SettingsPasteDestinationTexts& texts,
                                  PasteDestinationMode selectedMode,
                                  bool hasPasteAutomationPermission,
                                  std::function<void(PasteDestinationMode)> onSelectMode,
                                  std::function<void(std::optional<QRect>)> onRequestPermission,
                                  QWidget* parent = nullptr);

  SettingsPasteDestinationOptionRow* activeApplicationRow() const { return active_; }
  SettingsPasteDestinationOptionRow* clipboardRow() const { return clipboard_; }
  // The request button, when shown.
  QAbstractButton* permissionButton() const { return permission_; }
  std::optional<QRect> permissionButtonFrameInScreen() const { return frame_; }

private:
  SettingsPasteDestinationOptionRow* active_ = nullptr;
  SettingsPasteDestinationOptionRow* clipboard_ = nullptr;
  QPointer<QAbstractButton> permission_;
  std::optional<QRect> frame_;
};

} // namespace olvu
