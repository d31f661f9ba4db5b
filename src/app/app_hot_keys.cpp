/*
 * Keeps each shortcut in agreement between the model's published mirror, the stored settings row
 * and, for the global ones, the desktop-wide grab. A change sets the mirror, queues the row write
 * and, for a global field, runs applyHotKeyRegistration(), which settles clashes and asks the
 * manager for the keys. A refused key comes back through onRegistrationFailed(), which uses
 * pending_ to restore the previous label on a later turn of the event loop. Key presses take the
 * opposite way, from the manager's callbacks to the targets.
 */
#include "app/app_hot_keys.h"

#include "app/app_model.h"
#include "app/hot_key_targets.h"
#include "diagnostics/screenshot_diagnostics.h"
#include "features/history/quick_paste_history_guard.h"
#include "lock/quick_paste_lock.h"
#include "model/default_shortcuts.h"
#include "model/hot_key_option.h"
#include "settings/settings_access.h"

#include <QSet>
#include <QTimer>

#include <array>

namespace olvu {

namespace {

// Every stored shortcut, in the order the uniqueness rule lists them: the six global ones,
// then the twelve of the panel.
struct ShortcutField {
  // The identifier callers see: defaultLabel() looks fields up by it, and the refused and repaired
  // lists carry it.
  const char* name;
  // A pointer to member, so a loop can read or set any field's live value through the model.
  Published<QString> AppModel::*mirror;
  // A plain function without captures, so it can still be called when the store runs the write
  // later.
  void (*write)(AppSettings&, const QString&);
  QString (*fallback)();
  bool global;
};

// One name yields the string, the AppModel member and the AppSettings member, so both classes must
// declare it with the same spelling.
#define OLVU_SHORTCUT_FIELD(name, fallback, global)                                                \
  ShortcutField {                                                                                  \
#name, &AppModel::name,                                                                        \
        [](AppSettings & s, const QString& label) { s.name = label; }, &DefaultShortcut::fallback, \
                                                                    global                         \
  }
// Rows are reached by Field index, so their order must match that enum entry by entry; a swapped
// pair would store one shortcut under the other's name.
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

// Indices into kFields. The global fields come first, so a loop up to kGlobalCount covers them and
// a loop from there to the end covers the panel's.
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
  kQuickPasteRevealInFileManager,
  kQuickPasteToggleFavorite,
  kQuickPastePreview,
  kQuickPasteDelete,
  kQuickPasteShare,
  kQuickPasteEdit,
  kQuickPasteOCR,
  // Takes the index of the first panel field, 6. A new global field must go before that one, here
  // and in kFields.
  kGlobalCount = kQuickPasteCopy,
};

// The fixed lock key: L with ⌘⇧.
constexpr quint32 kLockKeyCode = 37;
// Registration uses these numbers while the clash tests use the label from
// DefaultShortcut::quickPasteLock(), so both must name the same combination.
constexpr quint32 kLockModifiers = HotKeyModifierBit::kCommand | HotKeyModifierBit::kShift;

// A desktop-wide grab of a key with Shift alone, or none, would take that key from every
// application.
bool isGlobalOption(const HotKeyOption& option) {
  // Shift may come along but does not count: Option with Shift passes, Shift alone leaves 0.
  return option.modifiers &
         (HotKeyModifierBit::kCommand | HotKeyModifierBit::kOption | HotKeyModifierBit::kControl);
}

// Shortcut rows go through the store write gate: a change made during an exclusive store job
// is stored after it (the mirrors show it at once).
void storeSettings(AppModel& model, std::function<void(AppSettings&)> change) {
  // The change is moved into the closure because it may run after this function has returned. For
  // the same reason callers capture by value, or refer only to rows of the static kFields.
  model.runStoreWrite([change = std::move(change)](persistence::ModelContext& context) {
    return SettingsAccess::changeSettings(context, change).saved;
  });
}

} // namespace

// Wires the callbacks but asks for no key itself; applyHotKeyRegistration() does that once the
// mirrors hold the labels to use.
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
  manager_.onQuickPaste = [this](const QString&) {
    targets_.toggleQuickPastePanel(manager_.lastTriggerServerTime());
  };
  manager_.onFullscreenClipboard = [this] {
    // Hiding is tested before the lock, so a browser already open can be closed with the same key
    // even when the history requires unlocking.
    if (targets_.isQuickPasteFullscreenBrowserVisible()) {
      targets_.hideQuickPasteFullscreenBrowser(true);
    } else if (quickPasteHistoryRequiresUnlock(model_)) {
      targets_.showQuickPasteLockNotice();
    } else {
      targets_.showQuickPasteFullscreenBrowser();
    }
  };
  manager_.onStack = [this] { targets_.toggleStackPanel(); };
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
    // This key only arms the lock: pressing it again while armed does nothing, so it cannot be
    // used to unlock.
    if (!model_.quickPasteLockArmed()) targets_.armQuickPasteLock();
  };
}

// Works from the mirrors, not the stored row, so they must be up to date before the call. It may
// correct them, and stores the labels only in that case.
void AppHotKeys::applyHotKeyRegistration() {
  const auto resolved = [this](int field) {
    const ShortcutField& f = kFields[field];
    auto option = HotKeyOption::parse((model_.*f.mirror)());
    // A label that does not parse, or has no modifier fit for a global key, gives way to the
    // field's default. The dereference below relies on each default parsing.
    if (!option || !isGlobalOption(*option)) option = HotKeyOption::parse(f.fallback());
    return *option;
  };
  std::array<HotKeyOption, kGlobalCount> options;
  for (int field : {kPaste, kStack, kScreenshot, kNote, kRecentApplications, kFullscreenClipboard})
    options[field] = resolved(field);
  // The lock key outranks paste and paste outranks the rest, so paste is settled first and both
  // labels seed the set.
  const QString lockLabel = DefaultShortcut::quickPasteLock();
  if (options[kPaste].label == lockLabel)
    options[kPaste] = *HotKeyOption::parse(DefaultShortcut::paste());
  QSet<QString> taken{options[kPaste].label, lockLabel};
  // A clash goes to the later shortcut in this order; the default it gets is not tested again.
  for (int field : {kStack, kScreenshot, kNote, kFullscreenClipboard, kRecentApplications}) {
    // If stack and note hold the same label, stack comes first and keeps it, and note gets its
    // default.
    if (taken.contains(options[field].label))
      options[field] = *HotKeyOption::parse(kFields[field].fallback());
    taken.insert(options[field].label);
  }

  // Compared before the mirrors are set, since afterwards the two would be equal and no correction
  // would be stored. A label that parsing rewrites counts as a change too.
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
  // The order is fixed, with the lock key last, so comparing lists also notices keys that trade
  // places: swapping paste and stack gives a different list although the same keys are held.
  QList<std::pair<quint32, quint32>> combinations;
  for (const auto& [field, action] : order)
    combinations.append({options[field].keyCode, options[field].modifiers});
  combinations.append({kLockKeyCode, kLockModifiers});
  // The same keys, all held: nothing to ask the desktop for.
  const bool unchanged = registered_ == combinations && unregisteredHotKeyActions().isEmpty();
  // A refused key leaves the unregistered list filled, so the next call asks for the keys again
  // even if none has changed.
  if (!unchanged) {
    registered_ = combinations;
    manager_.unregisterHotKeys();
    // Emptied before registering, because failures of the new round fill it again through
    // onRegistrationFailed().
    unregisteredHotKeyActions.set({});
    manager_.installEventHandlerIfNeeded();
    for (const auto& [field, action] : order)
      manager_.registerCarbonHotKey(options[field].keyCode, options[field].modifiers, action);
    manager_.registerCarbonHotKey(kLockKeyCode, kLockModifiers, GlobalHotKeyAction::QuickPasteLock);
  }

  // With nothing corrected there is nothing to store: setShortcut() and the restore methods queue
  // their own writes.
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
  // Takes the manager's whole list rather than adding one action, so several failures in a round
  // end in the same state as the manager's.
  unregisteredHotKeyActions.set(manager_.unregisteredActions());
  // A combination the user just chose but another client holds is not kept: the previous
  // one comes back, stored and registered, and the row says why.
  if (!pending_ || pending_->label != label) return;
  // After the registration in progress has finished asking.
  QTimer::singleShot(0, this, [this, change = *std::exchange(pending_, std::nullopt)] {
    const ShortcutField& f = kFields[change.field];
    // The user may have picked another label before this turn came. If B was refused and C chosen
    // since, the mirror reads C and C stands.
    if ((model_.*f.mirror)() != change.label) return;
    (model_.*f.mirror).set(change.previous);
    // The row reference stays valid for a delayed write because kFields is static; the previous
    // label is copied.
    storeSettings(model_,
                  [&f, previous = change.previous](AppSettings& row) { f.write(row, previous); });
    QStringList refused = desktopRefusedFields();
    if (!refused.contains(QLatin1String(f.name))) refused.append(QLatin1String(f.name));
    desktopRefusedFields.set(refused);
    // Registers the previous label again. The pending change was taken out above, so if this key
    // is refused as well, no second rollback follows.
    applyHotKeyRegistration();
  });
}

QStringList AppHotKeys::fieldNames() {
  QStringList names;
  for (const ShortcutField& f : kFields)
    names.append(QLatin1String(f.name));
  return names;
}

QString AppHotKeys::defaultLabel(const QString& field) {
  for (const ShortcutField& f : kFields)
    if (field == QLatin1String(f.name)) return f.fallback();
  // An unknown name gives a null string, not an error.
  return {};
}

ShortcutHolders AppHotKeys::holders() const {
  ShortcutHolders holders;
  for (const ShortcutField& f : kFields) {
    // Read from the mirrors, so a change still waiting at the store's write gate already counts as
    // taken.
    holders.fields.append({QLatin1String(f.name), (model_.*f.mirror)()});
    if (f.global) holders.globalFields.append(QLatin1String(f.name));
  }
  // The panel's fixed pin key and the fixed global lock key are no setting but are taken.
  holders.reserved = {{DefaultShortcut::pin(), false}, {DefaultShortcut::quickPasteLock(), true}};
  return holders;
}

// Returns the refusal, or nothing when the change is accepted. For a global field acceptance is
// provisional: the desktop can still refuse the key, and onRegistrationFailed() then undoes the
// change.
ShortcutChangeResult AppHotKeys::setShortcut(int field, const QString& text) {
  const ShortcutField& f = kFields[field];
  const auto option = HotKeyOption::parse(text);
  // Text that does not parse means going back to the default, which is taken to have a fitting
  // modifier. It still has to pass the clash test below.
  const QString label = option ? option->label : f.fallback();
  const bool hasModifier = option ? isGlobalOption(*option) : true;
  // Tested before anything is touched, so a refused change leaves mirror, row and grabs as they
  // were.
  if (auto refusal =
          shortcutRefusal(QLatin1String(f.name), label, hasModifier, f.global, holders()))
    return refusal;
  // A new accepted choice clears the earlier desktop refusal; if this key is refused too, the
  // rollback adds the field again.
  if (desktopRefusedFields().contains(QLatin1String(f.name))) {
    QStringList refused = desktopRefusedFields();
    refused.removeAll(QLatin1String(f.name));
    desktopRefusedFields.set(refused);
  }
  // Read before the mirror is overwritten, as it is the label a rollback returns to.
  const QString previous = (model_.*f.mirror)();
  (model_.*f.mirror).set(label);
  storeSettings(model_, [&f, label](AppSettings& row) { f.write(row, label); });
  if (f.global) {
    // Set before registering, since the failure may be reported during that call. Choosing the
    // current label again leaves nothing to go back to, so nothing is pending.
    pending_ =
        previous != label ? std::optional(PendingChange{field, previous, label}) : std::nullopt;
    applyHotKeyRegistration();
  }
  return std::nullopt;
}

// This setter and those after it only pick the field; the rules they share are in setShortcut().
ShortcutChangeResult AppHotKeys::setPasteShortcut(const QString& text) {
  return setShortcut(kPaste, text);
}
ShortcutChangeResult AppHotKeys::setFullscreenClipboardShortcut(const QString& text) {
  return setShortcut(kFullscreenClipboard, text);
}
ShortcutChangeResult AppHotKeys::setStackShortcut(const QString& text) {
  return setShortcut(kStack, text);
}
ShortcutChangeResult AppHotKeys::setScreenshotShortcut(const QString& text) {
  return setShortcut(kScreenshot, text);
}
ShortcutChangeResult AppHotKeys::setNoteShortcut(const QString& text) {
  return setShortcut(kNote, text);
}
ShortcutChangeResult AppHotKeys::setRecentApplicationsShortcut(const QString& text) {
  return setShortcut(kRecentApplications, text);
}
ShortcutChangeResult AppHotKeys::setQuickPasteCopyShortcut(const QString& text) {
  return setShortcut(kQuickPasteCopy, text);
}
ShortcutChangeResult AppHotKeys::setQuickPasteDownloadShortcut(const QString& text) {
  return setShortcut(kQuickPasteDownload, text);
}
ShortcutChangeResult AppHotKeys::setQuickPastePasteFileNameShortcut(const QString& text) {
  return setShortcut(kQuickPastePasteFileName, text);
}
ShortcutChangeResult AppHotKeys::setQuickPastePasteFilePathShortcut(const QString& text) {
  return setShortcut(kQuickPastePasteFilePath, text);
}
ShortcutChangeResult AppHotKeys::setQuickPasteCopyFilePathShortcut(const QString& text) {
  return setShortcut(kQuickPasteCopyFilePath, text);
}
// Carries the stored setting's name; the enum spells the same row differently.
ShortcutChangeResult AppHotKeys::setQuickPasteRevealInFinderShortcut(const QString& text) {
  return setShortcut(kQuickPasteRevealInFileManager, text);
}
ShortcutChangeResult AppHotKeys::setQuickPasteToggleFavoriteShortcut(const QString& text) {
  return setShortcut(kQuickPasteToggleFavorite, text);
}
ShortcutChangeResult AppHotKeys::setQuickPasteDeleteShortcut(const QString& text) {
  return setShortcut(kQuickPasteDelete, text);
}
ShortcutChangeResult AppHotKeys::setQuickPasteShareShortcut(const QString& text) {
  return setShortcut(kQuickPasteShare, text);
}
ShortcutChangeResult AppHotKeys::setQuickPasteEditShortcut(const QString& text) {
  return setShortcut(kQuickPasteEdit, text);
}
ShortcutChangeResult AppHotKeys::setQuickPasteOCRShortcut(const QString& text) {
  return setShortcut(kQuickPasteOCR, text);
}

// Puts the global shortcuts back to their defaults and returns the names of panel shortcuts that
// had to be reset with them. The pending change is dropped first, so a default the desktop refuses
// is not replaced by the user's old label.
QStringList AppHotKeys::restoreDefaultGlobalShortcuts() {
  pending_.reset();
  QSet<QString> restored;
  for (int field = 0; field < kGlobalCount; ++field) {
    (model_.*kFields[field].mirror).set(kFields[field].fallback());
    restored.insert(shortcutChord(kFields[field].fallback(), true));
  }
  // A panel shortcut on a restored global chord would be swallowed by the desktop-wide grab.
  QList<int> repaired;
  for (int field = kGlobalCount; field < int(kFields.size()); ++field) {
    // Panel shortcuts off the restored chords keep the user's choice.
    if (!restored.contains(shortcutChord((model_.*kFields[field].mirror)(), false))) continue;
    (model_.*kFields[field].mirror).set(kFields[field].fallback());
    repaired.append(field);
  }
  // Global and repaired panel fields go into one write, with the list copied because the write may
  // run later.
  storeSettings(model_, [repaired](AppSettings& row) {
    for (int field = 0; field < kGlobalCount; ++field)
      kFields[field].write(row, kFields[field].fallback());
    // This setting has no row in kFields, so the loops do not reach it.
    row.applicationBrowserShortcut = DefaultShortcut::applicationBrowser();
    for (int field : repaired)
      kFields[field].write(row, kFields[field].fallback());
  });
  // Comes after the mirrors are set, because it reads the labels from them.
  applyHotKeyRegistration();
  QStringList names;
  for (int field : repaired)
    names.append(QLatin1String(kFields[field].name));
  return names;
}

// The counterpart for the panel: its fields take their defaults, and the names returned are those
// of global shortcuts reset because they sat on one of the restored chords.
QStringList AppHotKeys::restoreDefaultQuickPastePanelShortcuts() {
  QSet<QString> restored;
  for (int field = kGlobalCount; field < int(kFields.size()); ++field) {
    (model_.*kFields[field].mirror).set(kFields[field].fallback());
    restored.insert(shortcutChord(kFields[field].fallback(), false));
  }
  // A global shortcut on a restored panel chord would leave two shortcuts on one key: the
  // global one goes back to its own default, as the global restore does for the panel.
  QList<int> repaired;
  for (int field = 0; field < kGlobalCount; ++field) {
    // The flag passed to shortcutChord() follows the field's kind, true for global and false for
    // panel, as in the other restore.
    if (!restored.contains(shortcutChord((model_.*kFields[field].mirror)(), true))) continue;
    (model_.*kFields[field].mirror).set(kFields[field].fallback());
    repaired.append(field);
  }
  storeSettings(model_, [repaired](AppSettings& row) {
    for (int field = kGlobalCount; field < int(kFields.size()); ++field)
      kFields[field].write(row, kFields[field].fallback());
    for (int field : repaired)
      kFields[field].write(row, kFields[field].fallback());
  });
  // Panel keys are not grabbed from the desktop, so registration runs only when a global shortcut
  // moved. Otherwise a pending global change stays open for its rollback.
  if (!repaired.isEmpty()) {
    pending_.reset();
    applyHotKeyRegistration();
  }
  QStringList names;
  for (int field : repaired)
    names.append(QLatin1String(kFields[field].name));
  return names;
}

} // namespace olvu
