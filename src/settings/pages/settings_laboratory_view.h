#pragma once

#include "settings/pages/settings_binding.h"
#include "settings/shell/settings_dropdown_option.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace olvu {

class SettingsDropdown;
class SettingsSwitch;

// What the laboratory page works with; the app fills it from its model.
struct SettingsLaboratoryEnvironment {
  PublishedSignal* languageChanged = nullptr;
  SettingsBinding<bool> magicFollow;
  // The stored duration: "5", "10", "20" or "always".
  SettingsBinding<QString> magicFollowDuration;
  SettingsBinding<bool> selectedTextCopy;
  // Whether Olvu may post keystrokes into other applications, asked at every switch-on.
  std::function<bool()> canPostKeys;
  // Opens the paste-automation permission guide (nothing when posting works already).
  std::function<void()> requestPasteAutomationPermission;
};

// The duration choices of magic follow, in order.
QList<SettingsDropdownOption> magicFollowDurationOptions();

// Switches on and off the two floating tools and sets how long the magic-follow dot stays.
// Both tools post keystrokes: switching one on while Olvu may not leaves it off and opens the
// permission guide instead; switching off never asks. GUI thread.
class SettingsLaboratoryView final : public QWidget {
  Q_OBJECT
public:
  explicit SettingsLaboratoryView(SettingsLaboratoryEnvironment environment,
                                  QWidget* parent = nullptr);

  // The permission-guarded write of a tool's switch.
  void setToolEnabled(const SettingsBinding<bool>& tool, bool on);
  QWidget* content() const { return content_; }

private:
  void rebuild();

  SettingsLaboratoryEnvironment env_;
  QVBoxLayout* layout_ = nullptr;
  QPointer<QWidget> content_;
};

} // namespace olvu
