#pragma once

#include "diagnostics/olvu_app_update_phase.h"
#include "foundation/app_interface_language.h"
#include "model/quick_paste_search_mode.h"
#include "model/shared_enums.h"
#include "model/shortcut_refusal.h"
#include "platform/key_modifier_mapping.h"
#include "settings/pages/settings_binding.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace olvu {

class Clock;

// The software-update section's view of the updater.
struct SettingsUpdateBindings {
  std::function<OlvuAppUpdatePhase()> phase;
  std::function<bool()> allowsAutomaticDownloads;
  std::function<bool()> canCheckForUpdates;
  // Writing the current value does nothing (the installer checks).
  SettingsBinding<bool> automaticDownloads;
  std::function<void()> checkForUpdates;
  // Installs a downloaded update; never starts a download.
  std::function<void()> installReadyUpdate;
  QList<PublishedSignal*> changed;
};

// One row of the shortcuts page.
struct SettingsShortcutRowBinding {
  // The model's field ("pasteShortcut"), its title (a source text) and symbol.
  QString field;
  QString title;
  QString systemImage;
  QString defaultLabel;
  KeyMappingContext context = KeyMappingContext::InApp;
  std::function<QString()> get;
  // The model's setter: none when stored, else why not.
  std::function<ShortcutChangeResult(const QString&)> set;
  PublishedSignal* changed = nullptr;
};

struct SettingsShortcutBindings {
  QList<SettingsShortcutRowBinding> global;
  QList<SettingsShortcutRowBinding> panel;
  // The group restores: the fields of the other group they put back to their defaults.
  std::function<QStringList()> restoreGlobal;
  std::function<QStringList()> restorePanel;
  // The panel group is at its defaults (the preview key, which has no row, included).
  std::function<bool()> panelAlreadyDefault;
  // Fields whose combination the desktop refused: at the last change (the old one came back)
  // or at start-up (still stored, not held).
  std::function<QStringList()> desktopRefusedFields;
  QList<PublishedSignal*> notesChanged;
};

struct SettingsSearchBindings {
  SettingsBinding<QuickPasteSearchModeOrder> order;
  SettingsBinding<bool> fileContentSearch;
  SettingsBinding<qint64> maxIndexedFileSizeMB;
  SettingsBinding<bool> ocrSearch;
  SettingsBinding<qint64> maxOCRImageSizeMB;
  SettingsBinding<qint64> maxOCRPDFPageCount;
  SettingsBinding<AppInterfaceLanguage> translationTarget;
};

// What the general page works with; the app fills it from its model.
struct SettingsGeneralEnvironment {
  // The clock of the hover hints (none: no hints).
  Clock* clock = nullptr;
  // Announces a change of the interface language (the page builds itself again).
  PublishedSignal* languageChanged = nullptr;
  SettingsBinding<AppInterfaceLanguage> language;
  SettingsBinding<PasteDestinationMode> pasteDestinationMode;
  // Whether Olvu may post keystrokes into other applications, asked afresh on every build.
  std::function<bool()> canPostKeys;
  // Opens the permission guide from a control at this place on screen.
  std::function<void(std::optional<QRect>)> requestPasteAutomationPermission;
  SettingsBinding<bool> sound;
  SettingsBinding<qint64> soundVolume;
  SettingsBinding<bool> delayedDeletion;
  SettingsUpdateBindings updates;
  // Ends the application after the quit confirmation.
  std::function<void()> confirmQuit;
  // The startup section of the general page (none: no section yet).
  std::function<QWidget*()> makeStartupSection;
  // The last settings save failed (the controls show the stored values).
  SettingsBinding<bool> saveFailed;
};

} // namespace olvu
