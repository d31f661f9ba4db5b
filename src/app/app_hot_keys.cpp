#include "app/app_hot_keys.h"

#include "app/app_model.h"
#include "app/hot_key_targets.h"
#include "app/quick_paste_history_guard.h"
#include "diagnostics/screenshot_diagnostics.h"
#include "model/default_shortcuts.h"
#include "model/hot_key_option.h"
#include "settings/settings_access.h"

#include <QSet>

#include <array>

namespace olvu {

namespace {

// Every stored shortcut, in the order the uniqueness rule lists them: the six global ones,
// then the twelve of the panel.
struct ShortcutField {
  Published<QString> AppModel::*mirror;
  void (*write)(AppSettings&, const QString&);
  QString (*fallback)();
  bool global;
};

#define OLVU_SHORTCUT_FIELD(name, fallback, global)                                                \
  ShortcutField {                                                                                  \
    &AppModel::name, [](AppSettings& s, const QString& label) { s.name = label; },                 \
        &DefaultShortcut::fallback, global                                                         \
  }
const std::array<ShortcutField, 18> kFields{{
    OLVU_SHORTCUT_FIELD(pasteShortcut, paste, true),
    OLVU_SHORTCUT_FIELD(fullscreenClipboardShortcut, fullscreenClipboard, true),
    OLVU_SHORTCUT_FIELD(stackShortcut, stack, true),
    OLVU_SHORTCUT_FIELD(screenshotShortcut, screenshot, true),
    OLVU_SHORTCUT_FIELD(noteShortcut, note, true),
    OLVU_SHORTCUT_FIELD(recentApplicationsShortcut, recentApplications, true),
    OLVU_SHORTCUT_FIELD(quickPasteCopyShortcut, quickPasteCopy, false),
    OLVU_SHORTCUT_FIELD(quickPasteDownloadShortcut, quickPasteDownload, false),
    OLVU_SHORTCUT_FIELD(quickPastePasteFileNameShortcut, quickPastePasteFileName, false),
    OLVU_SHORTCUT_FIELD(quickPastePasteFilePathShortcut, quickPastePasteFilePath, false),
    OLVU_SHORTCUT_FIELD(quickPasteCopyFilePathShortcut, quickPasteCopyFilePath, false),
    OLVU_SHORTCUT_FIELD(quickPasteRevealInFinderShortcut, quickPasteRevealInFinder, false),
    OLVU_SHORTCUT_FIELD(quickPasteToggleFavoriteShortcut, quickPasteToggleFavorite, false),
    OLVU_SHORTCUT_FIELD(quickPastePreviewShortcut, quickPastePreview, false),
    OLVU_SHORTCUT_FIELD(quickPasteDeleteShortcut, quickPasteDelete, false),
    OLVU_SHORTCUT_FIELD(quickPasteShareShortcut, quickPasteShare, false),
    OLVU_SHORTCUT_FIELD(quickPasteEditShortcut, quickPasteEdit, false),
    OLVU_SHORTCUT_FIELD(quickPasteOCRShortcut, quickPasteOCR, false),
}};
#undef OLVU_SHORTCUT_FIELD

enum Field {
  kPaste,
  kFullscreenClipboard,
  kStack,
  kScreenshot,
  kNote,
  kRecentApplications,
  kQuickPasteCopy,
  kQuickPasteDownload,
  kQuickPastePasteFileName,
  kQuickPastePasteFilePath,
  kQuickPasteCopyFilePath,
  kQuickPasteRevealInFinder,
  kQuickPasteToggleFavorite,
  kQuickPastePreview,
  kQuickPasteDelete,
  kQuickPasteShare,
  kQuickPasteEdit,
  kQuickPasteOCR,
  kGlobalCount = kQuickPasteCopy,
};

// The fixed lock key: L with ⌘⇧.
constexpr quint32 kLockKeyCode = 37;
constexpr quint32 kLockModifiers = HotKeyModifierBit::kCommand | HotKeyModifierBit::kShift;

// A desktop-wide grab of a key with Shift alone, or none, would take that key from every
// application.
bool isGlobalOption(const HotKeyOption& option) {
  return option.modifiers &
         (HotKeyModifierBit::kCommand | HotKeyModifierBit::kOption | HotKeyModifierBit::kControl);
}

// Shortcut rows go through the store write gate: a change made during an exclusive store job
// is stored after it (the mirrors show it at once).
void storeSettings(AppModel& model, std::function<void(AppSettings&)> change) {
  model.runStoreWrite([change = std::move(change)](persistence::ModelContext& context) {
    return SettingsAccess::changeSettings(context, change).saved;
  });
}

} // namespace

AppHotKeys::AppHotKeys(AppModel& model, GlobalHotKeys* hotKeys, HotKeyTargets& targets,
                       QObject* parent)
    : QObject(parent), model_(model), targets_(targets), manager_(hotKeys, model.clock()),
      record_([](const QString& event, const DiagnosticsMetadata& metadata) {
        ScreenshotDiagnostics::record(event, metadata);
      }) {
  connect(&manager_, &GlobalHotKeyManager::registrationFailed, this,
          &AppHotKeys::onRegistrationFailed);
  configureHotKey();
}

AppHotKeys::~AppHotKeys() = default;

void AppHotKeys::configureHotKey() {
  manager_.onQuickPaste = [this](const QString&) { targets_.toggleQuickPastePanel(); };
  manager_.onFullscreenClipboard = [this] {
    if (targets_.isQuickPasteFullscreenBrowserVisible()) {
      targets_.hideQuickPasteFullscreenBrowser(true);
    } else if (quickPasteHistoryRequiresUnlock(model_)) {
      targets_.showQuickPasteLockNotice();
    } else {
      targets_.showQuickPasteFullscreenBrowser();
    }
  };
  manager_.onStack = [this] {
    if (targets_.hasStackPanel()) targets_.toggleStackPanel();
  };
  manager_.onScreenshot = [this] { targets_.startCapture(); };
  manager_.onNote = [this] {
    if (targets_.isCalculatorWindowVisible()) {
      targets_.hideCalculatorWindow();
    } else {
      targets_.showCalculatorWindow();
    }
  };
  manager_.onRecentApplications = [this] {
    if (targets_.isRecentApplicationsLauncherVisible()) {
      targets_.hideRecentApplicationsLauncher();
    } else {
      targets_.showRecentApplicationsLauncher();
    }
  };
  manager_.onQuickPasteLock = [this] {
    if (!model_.quickPasteLockArmed()) targets_.armQuickPasteLock();
  };
}

void AppHotKeys::applyHotKeyRegistration() {
  const auto resolved = [this](int field) {
    const ShortcutField& f = kFields[field];
    auto option = HotKeyOption::parse((model_.*f.mirror)());
    if (!option || !isGlobalOption(*option)) option = HotKeyOption::parse(f.fallback());
    return *option;
  };
  std::array<HotKeyOption, kGlobalCount> options;
  for (int field : {kPaste, kStack, kScreenshot, kNote, kRecentApplications, kFullscreenClipboard})
    options[field] = resolved(field);
  const QString lockLabel = DefaultShortcut::quickPasteLock();
  if (options[kPaste].label == lockLabel)
    options[kPaste] = *HotKeyOption::parse(DefaultShortcut::paste());
  QSet<QString> taken{options[kPaste].label, lockLabel};
  // A clash goes to the later shortcut in this order; the default it gets is not tested again.
  for (int field : {kStack, kScreenshot, kNote, kFullscreenClipboard, kRecentApplications}) {
    if (taken.contains(options[field].label))
      options[field] = *HotKeyOption::parse(kFields[field].fallback());
    taken.insert(options[field].label);
  }

  bool changed = false;
  for (int field = 0; field < kGlobalCount; ++field)
    changed = changed || options[field].label != (model_.*kFields[field].mirror)();
  for (int field = 0; field < kGlobalCount; ++field)
    (model_.*kFields[field].mirror).set(options[field].label);

  const std::pair<int, GlobalHotKeyAction> order[] = {
      {kPaste, GlobalHotKeyAction::QuickPaste},
      {kFullscreenClipboard, GlobalHotKeyAction::FullscreenClipboard},
      {kStack, GlobalHotKeyAction::Stack},
      {kScreenshot, GlobalHotKeyAction::Screenshot},
      {kNote, GlobalHotKeyAction::Note},
      {kRecentApplications, GlobalHotKeyAction::RecentApplications},
  };
  QList<std::pair<quint32, quint32>> combinations;
  for (const auto& [field, action] : order)
    combinations.append({options[field].keyCode, options[field].modifiers});
  combinations.append({kLockKeyCode, kLockModifiers});
  // The same keys, all held: nothing to ask the desktop for.
  const bool unchanged = registered_ == combinations && unregisteredHotKeyActions().isEmpty();
  if (!unchanged) {
    registered_ = combinations;
    manager_.unregisterHotKeys();
    unregisteredHotKeyActions.set({});
    manager_.installEventHandlerIfNeeded();
    for (const auto& [field, action] : order)
      manager_.registerCarbonHotKey(options[field].keyCode, options[field].modifiers, action);
    manager_.registerCarbonHotKey(kLockKeyCode, kLockModifiers, GlobalHotKeyAction::QuickPasteLock);
  }

  if (!changed) return;
  storeSettings(model_, [options](AppSettings& row) {
    for (int field = 0; field < kGlobalCount; ++field)
      kFields[field].write(row, options[field].label);
  });
}

void AppHotKeys::onRegistrationFailed(GlobalHotKeyAction action, const QString& label,
                                      HotKeyRegistrationFailure reason) {
  record_(QStringLiteral("hotkey-registration-failed"),
          {{QStringLiteral("action"), globalHotKeyActionName(action)},
           {QStringLiteral("label"), label},
           {QStringLiteral("reason"), hotKeyRegistrationFailureName(reason)}});
  unregisteredHotKeyActions.set(manager_.unregisteredActions());
}

bool AppHotKeys::isShortcutLabelAvailable(const QString& label,
                                          const QStringList& excluding) const {
  QStringList labels;
  for (const ShortcutField& f : kFields)
    labels.append((model_.*f.mirror)());
  // The panel's fixed pin key and the fixed global lock key are no setting but are taken.
  labels << DefaultShortcut::pin() << DefaultShortcut::quickPasteLock();
  for (const QString& other : labels) {
    if (!other.isEmpty() && !excluding.contains(other) && other == label) return false;
  }
  return true;
}

void AppHotKeys::setShortcut(int field, const QString& text) {
  const ShortcutField& f = kFields[field];
  const auto option = HotKeyOption::parse(text);
  if (option && f.global && !isGlobalOption(*option)) return;
  const QString label = option ? option->label : f.fallback();
  if (!isShortcutLabelAvailable(label, {(model_.*f.mirror)()})) return;
  (model_.*f.mirror).set(label);
  storeSettings(model_, [&f, label](AppSettings& row) { f.write(row, label); });
  if (f.global) applyHotKeyRegistration();
}

void AppHotKeys::setPasteShortcut(const QString& text) {
  setShortcut(kPaste, text);
}
void AppHotKeys::setFullscreenClipboardShortcut(const QString& text) {
  setShortcut(kFullscreenClipboard, text);
}
void AppHotKeys::setStackShortcut(const QString& text) {
  setShortcut(kStack, text);
}
void AppHotKeys::setScreenshotShortcut(const QString& text) {
  setShortcut(kScreenshot, text);
}
void AppHotKeys::setNoteShortcut(const QString& text) {
  setShortcut(kNote, text);
}
void AppHotKeys::setRecentApplicationsShortcut(const QString& text) {
  setShortcut(kRecentApplications, text);
}
void AppHotKeys::setQuickPasteCopyShortcut(const QString& text) {
  setShortcut(kQuickPasteCopy, text);
}
void AppHotKeys::setQuickPasteDownloadShortcut(const QString& text) {
  setShortcut(kQuickPasteDownload, text);
}
void AppHotKeys::setQuickPastePasteFileNameShortcut(const QString& text) {
  setShortcut(kQuickPastePasteFileName, text);
}
void AppHotKeys::setQuickPastePasteFilePathShortcut(const QString& text) {
  setShortcut(kQuickPastePasteFilePath, text);
}
void AppHotKeys::setQuickPasteCopyFilePathShortcut(const QString& text) {
  setShortcut(kQuickPasteCopyFilePath, text);
}
void AppHotKeys::setQuickPasteRevealInFinderShortcut(const QString& text) {
  setShortcut(kQuickPasteRevealInFinder, text);
}
void AppHotKeys::setQuickPasteToggleFavoriteShortcut(const QString& text) {
  setShortcut(kQuickPasteToggleFavorite, text);
}
void AppHotKeys::setQuickPasteDeleteShortcut(const QString& text) {
  setShortcut(kQuickPasteDelete, text);
}
void AppHotKeys::setQuickPasteShareShortcut(const QString& text) {
  setShortcut(kQuickPasteShare, text);
}
void AppHotKeys::setQuickPasteEditShortcut(const QString& text) {
  setShortcut(kQuickPasteEdit, text);
}
void AppHotKeys::setQuickPasteOCRShortcut(const QString& text) {
  setShortcut(kQuickPasteOCR, text);
}

void AppHotKeys::restoreDefaultGlobalShortcuts() {
  QSet<QString> restored;
  for (int field = 0; field < kGlobalCount; ++field) {
    (model_.*kFields[field].mirror).set(kFields[field].fallback());
    restored.insert(kFields[field].fallback());
  }
  // A panel shortcut on a restored global label would be swallowed by the desktop-wide grab.
  QList<int> repaired;
  for (int field = kGlobalCount; field < int(kFields.size()); ++field) {
    if (!restored.contains((model_.*kFields[field].mirror)())) continue;
    (model_.*kFields[field].mirror).set(kFields[field].fallback());
    repaired.append(field);
  }
  storeSettings(model_, [repaired](AppSettings& row) {
    for (int field = 0; field < kGlobalCount; ++field)
      kFields[field].write(row, kFields[field].fallback());
    row.applicationBrowserShortcut = DefaultShortcut::applicationBrowser();
    for (int field : repaired)
      kFields[field].write(row, kFields[field].fallback());
  });
  applyHotKeyRegistration();
}

void AppHotKeys::restoreDefaultQuickPastePanelShortcuts() {
  for (int field = kGlobalCount; field < int(kFields.size()); ++field)
    (model_.*kFields[field].mirror).set(kFields[field].fallback());
  storeSettings(model_, [](AppSettings& row) {
    for (int field = kGlobalCount; field < int(kFields.size()); ++field)
      kFields[field].write(row, kFields[field].fallback());
  });
}

} // namespace olvu
