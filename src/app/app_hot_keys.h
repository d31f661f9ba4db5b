#pragma once

#include "diagnostics/diagnostics_line.h"
#include "foundation/published.h"
#include "model/shortcut_refusal.h"
#include "quickpaste/commands/global_hot_key_action.h"
#include "quickpaste/commands/global_hot_key_manager.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace olvu {

class AppModel;
class GlobalHotKeys;
class HotKeyTargets;

// The global hot keys of the running app and the editing of every shortcut: the manager's
// seven callbacks, the registration from the stored labels (repaired, published and saved
// when a repair changed one), the shortcut setters of the settings page and the two
// restores. A refused registration writes one "hotkey-registration-failed" diagnostics line
// and is published in `unregisteredHotKeyActions` for the shortcuts page; the label stays
// stored. GUI thread.
class AppHotKeys final : public QObject {
  Q_OBJECT
public:
  // `hotKeys`: none registers nothing.
  AppHotKeys(AppModel& model, GlobalHotKeys* hotKeys, HotKeyTargets& targets,
             QObject* parent = nullptr);
  ~AppHotKeys() override;

  GlobalHotKeyManager& manager() { return manager_; }

  // Sets the manager's seven callbacks (once, at creation).
  void configureHotKey();
  // Validates the six configurable shortcuts, repairs clashes, publishes them, registers the
  // seven keys again when a combination changed (or one was refused) and saves the labels
  // when a repair changed one. A registration that would ask for the very keys already held
  // leaves the grabs alone: every settings save comes here, and dropping and taking the grabs
  // again would hand a press made in between to the focused window.
  void applyHotKeyRegistration();

  // The shortcut setters: the canonical label of `text`, or the field's default when the
  // text names no shortcut; taken, reserved ("⌘H", "⌘⇧L") and, for the global ones, labels
  // without ⌘, ⌥ or ⌃ are refused, change nothing and say why. A global change registers
  // again; when the desktop then refuses the new combination, the previous label is stored and
  // registered again and the field is listed in `desktopRefusedFields`.
  ShortcutChangeResult setPasteShortcut(const QString& text);
  ShortcutChangeResult setFullscreenClipboardShortcut(const QString& text);
  ShortcutChangeResult setStackShortcut(const QString& text);
  ShortcutChangeResult setScreenshotShortcut(const QString& text);
  ShortcutChangeResult setNoteShortcut(const QString& text);
  ShortcutChangeResult setRecentApplicationsShortcut(const QString& text);
  ShortcutChangeResult setQuickPasteCopyShortcut(const QString& text);
  ShortcutChangeResult setQuickPasteDownloadShortcut(const QString& text);
  ShortcutChangeResult setQuickPastePasteFileNameShortcut(const QString& text);
  ShortcutChangeResult setQuickPastePasteFilePathShortcut(const QString& text);
  ShortcutChangeResult setQuickPasteCopyFilePathShortcut(const QString& text);
  ShortcutChangeResult setQuickPasteRevealInFinderShortcut(const QString& text);
  ShortcutChangeResult setQuickPasteToggleFavoriteShortcut(const QString& text);
  ShortcutChangeResult setQuickPasteDeleteShortcut(const QString& text);
  ShortcutChangeResult setQuickPasteShareShortcut(const QString& text);
  ShortcutChangeResult setQuickPasteEditShortcut(const QString& text);
  ShortcutChangeResult setQuickPasteOCRShortcut(const QString& text);

  // The six global defaults (and the stored application-browser default), saved and
  // registered; a panel shortcut that held one of them goes back to its own default. Answers
  // the fields so repaired.
  QStringList restoreDefaultGlobalShortcuts();
  // The twelve panel defaults, saved; a global shortcut that held one of them goes back to its
  // own default (and the keys are registered again). Answers the fields so repaired.
  QStringList restoreDefaultQuickPastePanelShortcuts();

  // The field names of every shortcut, in order: the six global ones first.
  static QStringList fieldNames();
  static QString defaultLabel(const QString& field);

  // The fields whose last change the desktop refused (the previous label is back).
  Published<QStringList> desktopRefusedFields{{}};

  // The actions the desktop refused at the last registration.
  Published<UnregisteredHotKeyActions> unregisteredHotKeyActions{{}};

  // Where the failure lines go (tests); the app's diagnostics log by default.
  using DiagnosticsRecorder = std::function<void(const QString&, const DiagnosticsMetadata&)>;
  void setDiagnosticsRecorder(DiagnosticsRecorder recorder) { record_ = std::move(recorder); }

private:
  ShortcutChangeResult setShortcut(int field, const QString& text);
  ShortcutHolders holders() const;
  void onRegistrationFailed(GlobalHotKeyAction action, const QString& label,
                            HotKeyRegistrationFailure reason);

  AppModel& model_;
  HotKeyTargets& targets_;
  GlobalHotKeyManager manager_;
  DiagnosticsRecorder record_;
  // The combinations asked for at the last registration, in its order; none before the first.
  std::optional<QList<std::pair<quint32, quint32>>> registered_;
  // The last global change, until the desktop answers: its field and both labels.
  struct PendingChange {
    int field;
    QString previous;
    QString label;
  };
  std::optional<PendingChange> pending_;
};

} // namespace olvu
