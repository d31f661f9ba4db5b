#pragma once

#include "diagnostics/diagnostics_line.h"
#include "foundation/published.h"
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
  // without ⌘, ⌥ or ⌃ are refused and change nothing. A global change registers again.
  void setPasteShortcut(const QString& text);
  void setFullscreenClipboardShortcut(const QString& text);
  void setStackShortcut(const QString& text);
  void setScreenshotShortcut(const QString& text);
  void setNoteShortcut(const QString& text);
  void setRecentApplicationsShortcut(const QString& text);
  void setQuickPasteCopyShortcut(const QString& text);
  void setQuickPasteDownloadShortcut(const QString& text);
  void setQuickPastePasteFileNameShortcut(const QString& text);
  void setQuickPastePasteFilePathShortcut(const QString& text);
  void setQuickPasteCopyFilePathShortcut(const QString& text);
  void setQuickPasteRevealInFinderShortcut(const QString& text);
  void setQuickPasteToggleFavoriteShortcut(const QString& text);
  void setQuickPasteDeleteShortcut(const QString& text);
  void setQuickPasteShareShortcut(const QString& text);
  void setQuickPasteEditShortcut(const QString& text);
  void setQuickPasteOCRShortcut(const QString& text);

  // The six global defaults (and the stored application-browser default), saved and
  // registered; a panel shortcut that held one of them goes back to its own default.
  void restoreDefaultGlobalShortcuts();
  // The twelve panel defaults, saved; nothing is registered.
  void restoreDefaultQuickPastePanelShortcuts();

  // The actions the desktop refused at the last registration.
  Published<UnregisteredHotKeyActions> unregisteredHotKeyActions{{}};

  // Where the failure lines go (tests); the app's diagnostics log by default.
  using DiagnosticsRecorder = std::function<void(const QString&, const DiagnosticsMetadata&)>;
  void setDiagnosticsRecorder(DiagnosticsRecorder recorder) { record_ = std::move(recorder); }

private:
  void setShortcut(int field, const QString& text);
  bool isShortcutLabelAvailable(const QString& label, const QStringList& excluding) const;
  void onRegistrationFailed(GlobalHotKeyAction action, const QString& label,
                            HotKeyRegistrationFailure reason);

  AppModel& model_;
  HotKeyTargets& targets_;
  GlobalHotKeyManager manager_;
  DiagnosticsRecorder record_;
  // The combinations asked for at the last registration, in its order; none before the first.
  std::optional<QList<std::pair<quint32, quint32>>> registered_;
};

} // namespace olvu
