#include "app_model_fixture.h"
#include "recording_hot_key_targets.h"

#include "app/app_hot_keys.h"
#include "app/hot_key_targets.h"
#include "foundation/persistence/model_context.h"
#include "model/hot_key_option.h"
#include "settings/settings_access.h"
#include "settings/settings_save.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::AppModelHarness;
using test::RecordingTargets;
using Call = FakeGlobalHotKeys::Call;

// A started model over the fake desktop, with the hot keys' diagnostics lines recorded.
struct HotKeyHarness {
  explicit HotKeyHarness(std::function<void(FakeGlobalHotKeys&)> desktop = {}) {
    h.hotKeyTargets = &targets;
    if (desktop) desktop(h.globalHotKeys);
    model = &h.build();
    model->hotKeys().setDiagnosticsRecorder(
        [this](const QString& event, const DiagnosticsMetadata& m) {
          lines << event + " " + m["action"] + " " + m["label"] + " " + m["reason"];
        });
    h.settle();
    h.globalHotKeys.clearCalls();
  }
  AppSettings storedRow() {
    auto context = h.container->makeContext().value();
    return SettingsAccess::fetchSettings(*context).object;
  }
  QStringList globalLabels() const {
    return {model->pasteShortcut(), model->fullscreenClipboardShortcut(),
            model->stackShortcut(), model->screenshotShortcut(),
            model->noteShortcut(),  model->recentApplicationsShortcut()};
  }

  RecordingTargets targets; // outlives the model
  AppModelHarness h;
  AppModel* model = nullptr;
  QStringList lines;
};

QStringList storedGlobalLabels(const AppSettings& row) {
  return {row.pasteShortcut,
          row.fullscreenClipboardShortcut.value_or(""),
          row.stackShortcut,
          row.screenshotShortcut,
          row.noteShortcut.value_or(""),
          row.recentApplicationsShortcut.value_or("")};
}

const QStringList kDefaults{"⌘⇧V", "⌃⌥F", "⌃⌥D", "⌃⌥C", "⌃⌥N", "⌃⌥X"};

// The calls of one registration of `labels` (paste, full screen, stack, screenshot, note,
// recent applications) and the lock: ids 1 to 7, a label seen before is not asked for again.
QList<Call> registrationCalls(const QStringList& labels) {
  QList<Call> calls{FakeGlobalHotKeys::unregisterCall()};
  QStringList asked;
  quint32 id = 1;
  for (const QString& label : labels + QStringList{"⌘⇧L"}) {
    const auto option = HotKeyOption::parse(label);
    if (!asked.contains(label))
      calls << FakeGlobalHotKeys::registerCall(id, option->keyCode, option->modifierFlags());
    asked << label;
    ++id;
  }
  return calls;
}

TEST(AppHotKeysTest, RegistrationRepairsPublishesAndSavesOnlyChangedLabels) {
  struct Case {
    const char* name;
    QStringList labels; // paste, full screen, stack, screenshot, note, recent applications
    QStringList want;
    bool saved;
    QStringList lines;
    std::function<void(FakeGlobalHotKeys&)> desktop;
  };
  const Case cases[] = {
      {"empty note becomes its default",
       {"⌘⇧V", "⌃⌥F", "⌃⌥D", "⌃⌥C", "", "⌃⌥X"},
       kDefaults,
       true,
       {},
       {}},
      {"lock label as paste", {"⌘⇧L", "⌃⌥F", "⌃⌥D", "⌃⌥C", "⌃⌥N", "⌃⌥X"}, kDefaults, true, {}, {}},
      {"lock label as stack", {"⌘⇧V", "⌃⌥F", "⌘⇧L", "⌃⌥C", "⌃⌥N", "⌃⌥X"}, kDefaults, true, {}, {}},
      {"screenshot equal to stack resets the screenshot",
       {"⌘⇧V", "⌃⌥F", "⌘⌥1", "⌘⌥1", "⌃⌥N", "⌃⌥X"},
       {"⌘⇧V", "⌃⌥F", "⌘⌥1", "⌃⌥C", "⌃⌥N", "⌃⌥X"},
       true,
       {},
       {}},
      {"recent equal to full screen resets recent",
       {"⌘⇧V", "⌘⌥2", "⌃⌥D", "⌃⌥C", "⌃⌥N", "⌘⌥2"},
       {"⌘⇧V", "⌘⌥2", "⌃⌥D", "⌃⌥C", "⌃⌥N", "⌃⌥X"},
       true,
       {},
       {}},
      {"paste and stack on the stack default: one grab, one duplicate",
       {"⌃⌥D", "⌃⌥F", "⌃⌥D", "⌃⌥C", "⌃⌥N", "⌃⌥X"},
       {"⌃⌥D", "⌃⌥F", "⌃⌥D", "⌃⌥C", "⌃⌥N", "⌃⌥X"},
       false,
       {"hotkey-registration-failed stack ⌃⌥D duplicate"},
       {}},
      {"other glyph order and lower case saved canonical",
       {"⌘⇧V", "⌃⌥F", "⇧⌘k", "⌃⌥C", "⌃⌥N", "⌃⌥X"},
       {"⌘⇧V", "⌃⌥F", "⌘⇧K", "⌃⌥C", "⌃⌥N", "⌃⌥X"},
       true,
       {},
       {}},
      {"no ⌘, ⌥ or ⌃ reads as unparsable",
       {"⌘⇧V", "⌃⌥F", "⌃⌥D", "⌫", "⇧Space", "⌃⌥X"},
       kDefaults,
       true,
       {},
       {}},
      {"valid distinct labels save nothing",
       {"⌘⌥1", "⌘⌥2", "⌘⌥3", "⌘⌥4", "⌘⌥5", "⌘⌥6"},
       {"⌘⌥1", "⌘⌥2", "⌘⌥3", "⌘⌥4", "⌘⌥5", "⌘⌥6"},
       false,
       {},
       {}},
      {"a combination another program holds is reported, the label stays",
       kDefaults,
       kDefaults,
       false,
       {"hotkey-registration-failed fullscreenClipboard ⌃⌥F taken"},
       [](FakeGlobalHotKeys& d) {
         d.setTaken(3, ShortcutModifierFlag::kControl | ShortcutModifierFlag::kOption);
       }},
  };
  for (const Case& c : cases) {
    HotKeyHarness t(c.desktop);
    t.lines.clear();
    Published<QString>* fields[] = {&t.model->pasteShortcut, &t.model->fullscreenClipboardShortcut,
                                    &t.model->stackShortcut, &t.model->screenshotShortcut,
                                    &t.model->noteShortcut,  &t.model->recentApplicationsShortcut};
    for (int i = 0; i < 6; ++i)
      fields[i]->set(c.labels[i]);

    t.model->hotKeys().applyHotKeyRegistration();

    EXPECT_EQ(t.globalLabels(), c.want) << c.name;
    // The start-up registration holds the defaults: the very same keys, all granted, are not
    // asked for again (the grabs are never dropped in between).
    const bool sameKeysHeld = c.want == kDefaults && !c.desktop;
    EXPECT_EQ(t.h.globalHotKeys.calls(), sameKeysHeld ? QList<Call>{} : registrationCalls(c.want))
        << c.name;
    EXPECT_EQ(storedGlobalLabels(t.storedRow()), c.saved ? c.want : kDefaults) << c.name;
    EXPECT_EQ(t.lines, c.lines) << c.name;
    EXPECT_EQ(t.model->hotKeys().unregisteredHotKeyActions().size(), c.lines.size()) << c.name;
  }
}

// A settings save registers again; with the same keys it leaves the grabs alone, so a press
// made meanwhile is never handed to the focused window. A changed key is asked for anew, and
// a refused one is asked for again at the next save.
TEST(AppHotKeysTest, ASaveWithTheSameKeysKeepsTheGrabs) {
  HotKeyHarness t;
  SettingsSaveEdit edit;
  edit.panelOpacity = 140;
  ASSERT_TRUE(test::saveSettingsAndSettle(t.h, edit));
  EXPECT_TRUE(t.h.globalHotKeys.calls().isEmpty());
  EXPECT_EQ(t.h.globalHotKeys.grabbedIds().size(), 7);
  EXPECT_TRUE(
      t.h.globalHotKeys.press(HotKeyOption::parse(QStringLiteral("⌃⌥N"))->keyCode,
                              ShortcutModifierFlag::kControl | ShortcutModifierFlag::kOption));

  t.model->hotKeys().setNoteShortcut(QStringLiteral("⌘⌥5"));
  EXPECT_EQ(t.h.globalHotKeys.calls(),
            registrationCalls({"⌘⇧V", "⌃⌥F", "⌃⌥D", "⌃⌥C", "⌘⌥5", "⌃⌥X"}));
  t.h.globalHotKeys.clearCalls();
  t.model->hotKeys().applyHotKeyRegistration();
  EXPECT_TRUE(t.h.globalHotKeys.calls().isEmpty());
}

TEST(AppHotKeysTest, ARefusedKeyIsAskedForAgainAtTheNextRegistration) {
  HotKeyHarness t([](FakeGlobalHotKeys& d) {
    d.setTaken(3, ShortcutModifierFlag::kControl | ShortcutModifierFlag::kOption);
  });
  ASSERT_FALSE(t.model->hotKeys().unregisteredHotKeyActions().isEmpty());
  t.model->hotKeys().applyHotKeyRegistration();
  EXPECT_EQ(t.h.globalHotKeys.calls(), registrationCalls(kDefaults));
}

TEST(AppHotKeysTest, SettersSayWhyTheyRefuseAndTheDesktopsRefusalIsNotKept) {
  const auto held = HotKeyOption::parse(QStringLiteral("⌃⌥V"));
  HotKeyHarness t([&](FakeGlobalHotKeys& d) { d.setTaken(held->keyCode, held->modifierFlags()); });
  AppHotKeys& keys = t.model->hotKeys();
  using R = ShortcutRefusalReason;
  EXPECT_EQ(keys.setPasteShortcut("⌃⌥D"), (ShortcutRefusal{R::HeldByShortcut, "stackShortcut"}));
  // The pin key is Ctrl+H in the panel: a desktop-wide Ctrl+H would take it.
  EXPECT_EQ(keys.setNoteShortcut("⌃H"), (ShortcutRefusal{R::Reserved, {}}));
  EXPECT_EQ(keys.setNoteShortcut("⇧K"), (ShortcutRefusal{R::NoModifier, {}}));
  // Conflicts are the chords the desktop receives: the global ⌘⇧V is Super+Shift+V, the
  // panel's ⌃⇧V too, while the panel's ⌘⇧V is Ctrl+Shift+V; the global ⌃C is the panel's
  // copy key Ctrl+C, which it would take from every application.
  EXPECT_EQ(keys.setQuickPasteCopyShortcut("⌃⇧V"),
            (ShortcutRefusal{R::HeldByShortcut, "pasteShortcut"}));
  EXPECT_EQ(keys.setFullscreenClipboardShortcut("⌃C"),
            (ShortcutRefusal{R::HeldByShortcut, "quickPasteCopyShortcut"}));
  EXPECT_EQ(t.model->fullscreenClipboardShortcut(), "⌃⌥F");
  EXPECT_EQ(t.model->pasteShortcut(), "⌘⇧V");

  // Another client holds ⌃⌥V: the answer comes with the registration, the old label returns.
  EXPECT_EQ(keys.setPasteShortcut("⌃⌥V"), std::nullopt);
  t.h.settle();
  EXPECT_EQ(t.model->pasteShortcut(), "⌘⇧V");
  EXPECT_EQ(t.storedRow().pasteShortcut, "⌘⇧V");
  EXPECT_EQ(keys.desktopRefusedFields(), QStringList{"pasteShortcut"});
  EXPECT_TRUE(keys.unregisteredHotKeyActions().isEmpty());
  // The next accepted change of that row clears its note.
  EXPECT_EQ(keys.setPasteShortcut("⌃⌥B"), std::nullopt);
  t.h.settle();
  EXPECT_EQ(t.model->pasteShortcut(), "⌃⌥B");
  EXPECT_TRUE(keys.desktopRefusedFields().isEmpty());
}

TEST(AppHotKeysTest, TheStartUpTaskRegistersAllSevenKeys) {
  AppModelHarness h;
  h.build();
  EXPECT_TRUE(h.globalHotKeys.calls().isEmpty());
  h.settle();
  EXPECT_EQ(h.globalHotKeys.calls(), registrationCalls(kDefaults));
}

TEST(AppHotKeysTest, SettersKeepEveryLabelDistinctAndRegisterOnlyGlobalChanges) {
  struct Case {
    const char* name;
    std::function<void(AppModel&)> before;
    std::function<void(AppHotKeys&)> set;
    std::function<QString(const AppModel&)> shown;
    std::function<QString(const AppSettings&)> stored;
    QString want;
    bool accepted; // written into the row
    bool registered;
  };
  const auto copy = [](const AppModel& m) { return m.quickPasteCopyShortcut(); };
  const auto storedCopy = [](const AppSettings& s) {
    return s.quickPasteCopyShortcut.value_or("");
  };
  const auto note = [](const AppModel& m) { return m.noteShortcut(); };
  const auto storedNote = [](const AppSettings& s) { return s.noteShortcut.value_or(""); };
  const auto stack = [](const AppModel& m) { return m.stackShortcut(); };
  const auto storedStack = [](const AppSettings& s) { return s.stackShortcut; };
  const Case cases[] = {
      {"a panel shortcut may not take a global chord",
       {},
       [](AppHotKeys& k) { k.setQuickPasteCopyShortcut("⇧⌃V"); },
       copy,
       storedCopy,
       "⌘C",
       false,
       false},
      {"a panel change is stored and registers nothing",
       {},
       [](AppHotKeys& k) { k.setQuickPasteCopyShortcut("⌥⌘j"); },
       copy,
       storedCopy,
       "⌘⌥J",
       true,
       false},
      // In the panel ⌘⌥C is Ctrl+Alt+C, the screenshot's desktop-wide ⌃⌥C.
      {"a panel key may not take a global chord",
       {},
       [](AppHotKeys& k) { k.setQuickPasteCopyShortcut("⌥⌘c"); },
       copy,
       storedCopy,
       "⌘C",
       false,
       false},
      {"the pin key is reserved",
       {},
       [](AppHotKeys& k) { k.setNoteShortcut("⌃H"); },
       note,
       storedNote,
       "⌃⌥N",
       false,
       false},
      {"the lock key is reserved for panel shortcuts",
       {},
       [](AppHotKeys& k) { k.setQuickPasteCopyShortcut("⌃⇧L"); },
       copy,
       storedCopy,
       "⌘C",
       false,
       false},
      {"the lock key is reserved for global shortcuts",
       {},
       [](AppHotKeys& k) { k.setStackShortcut("⌘⇧L"); },
       stack,
       storedStack,
       "⌃⌥D",
       false,
       false},
      // The label set straight on the mirror was never grabbed: the default is what is held.
      {"garbage falls back to the free default, already held",
       [](AppModel& m) { m.noteShortcut.set("⌘⌥7"); },
       [](AppHotKeys& k) { k.setNoteShortcut("garbage"); }, note, storedNote, "⌃⌥N", true, false},
      {"garbage is refused when the default is taken",
       [](AppModel& m) {
         m.noteShortcut.set("⌘⌥7");
         m.stackShortcut.set("⌃⌥N");
       },
       [](AppHotKeys& k) { k.setNoteShortcut("garbage"); }, note, storedNote, "⌘⌥7", false, false},
      {"a bare key is refused for a global shortcut",
       {},
       [](AppHotKeys& k) { k.setStackShortcut("⌫"); },
       stack,
       storedStack,
       "⌃⌥D",
       false,
       false},
      {"a bare key is a panel shortcut",
       {},
       [](AppHotKeys& k) { k.setQuickPasteCopyShortcut("⌫"); },
       copy,
       storedCopy,
       "⌫",
       true,
       false},
      {"a global change is stored and registers all keys",
       {},
       [](AppHotKeys& k) { k.setStackShortcut("⇧⌘4"); },
       stack,
       storedStack,
       "⌘⇧4",
       true,
       true},
      {"the own label again is stored and keeps the grabs held",
       {},
       [](AppHotKeys& k) { k.setStackShortcut("⌥⌃d"); },
       stack,
       storedStack,
       "⌃⌥D",
       true,
       false},
  };
  for (const Case& c : cases) {
    HotKeyHarness t;
    if (c.before) c.before(*t.model);
    const QString storedBefore = c.stored(t.storedRow());
    c.set(t.model->hotKeys());
    EXPECT_EQ(c.shown(*t.model), c.want) << c.name;
    EXPECT_EQ(c.stored(t.storedRow()), c.accepted ? c.want : storedBefore) << c.name;
    EXPECT_EQ(!t.h.globalHotKeys.calls().isEmpty(), c.registered) << c.name;
  }
}

TEST(AppHotKeysTest, RestoringDefaults) {
  // Global restore: a panel shortcut on a restored global label goes back to its own default.
  {
    HotKeyHarness t;
    // Through the setters, so the changed keys are the ones held when the defaults come back.
    t.model->hotKeys().setPasteShortcut("⌘⌥1");
    t.model->hotKeys().setStackShortcut("⌘⌥2");
    t.model->quickPasteCopyShortcut.set("⌘⌥D"); // Ctrl+Alt+D, the stack's chord
    t.model->quickPasteEditShortcut.set("⌘⌥3");
    t.h.globalHotKeys.clearCalls();
    t.model->hotKeys().restoreDefaultGlobalShortcuts();
    EXPECT_EQ(t.globalLabels(), kDefaults);
    EXPECT_EQ(t.model->quickPasteCopyShortcut(), "⌘C");
    EXPECT_EQ(t.model->quickPasteEditShortcut(), "⌘⌥3");
    const AppSettings row = t.storedRow();
    EXPECT_EQ(storedGlobalLabels(row), kDefaults);
    EXPECT_EQ(row.applicationBrowserShortcut, "⌃A");
    EXPECT_EQ(row.quickPasteCopyShortcut, "⌘C");
    EXPECT_EQ(t.h.globalHotKeys.calls(), registrationCalls(kDefaults));
  }
  // Panel restore: every panel default; a global shortcut on a restored panel label goes back
  // to its own default (and is registered), so no key is left with two shortcuts.
  {
    HotKeyHarness t;
    // Through the setter, so the desktop holds the global key that the restore must move.
    t.model->quickPasteCopyShortcut.set("⌘⌥9");
    t.model->hotKeys().setPasteShortcut("⌃C"); // Ctrl+C, the panel copy's chord
    ASSERT_EQ(t.model->pasteShortcut(), "⌃C");
    t.model->quickPasteDeleteShortcut.set("⌫");
    t.h.globalHotKeys.clearCalls();
    EXPECT_EQ(t.model->hotKeys().restoreDefaultQuickPastePanelShortcuts(),
              QStringList{"pasteShortcut"});
    EXPECT_EQ(t.model->quickPasteCopyShortcut(), "⌘C");
    EXPECT_EQ(t.model->quickPasteDeleteShortcut(), "⌘⌫");
    EXPECT_EQ(t.model->pasteShortcut(), "⌘⇧V");
    const AppSettings row = t.storedRow();
    EXPECT_EQ(row.quickPasteCopyShortcut, "⌘C");
    EXPECT_EQ(row.quickPasteDeleteShortcut, "⌘⌫");
    EXPECT_EQ(row.pasteShortcut, "⌘⇧V");
    EXPECT_EQ(t.h.globalHotKeys.calls(), registrationCalls(kDefaults));
  }
  // Nothing global on a panel default: nothing registered.
  {
    HotKeyHarness t;
    t.model->quickPasteCopyShortcut.set("⌘⌥9");
    EXPECT_TRUE(t.model->hotKeys().restoreDefaultQuickPastePanelShortcuts().isEmpty());
    EXPECT_TRUE(t.h.globalHotKeys.calls().isEmpty());
  }
}

TEST(AppHotKeysTest, EachActionReachesWhatItNames) {
  using namespace ShortcutModifierFlag;
  struct Case {
    const char* name;
    quint32 keyCode, flags;
    std::function<void(RecordingTargets&, AppModel&)> state;
    QStringList calls;
  };
  const auto locked = [](RecordingTargets&, AppModel& m) { m.quickPasteLockArmed.set(true); };
  const Case cases[] = {
      {"quick paste", 9, kCommand | kShift, {}, {"toggleQuickPastePanel"}},
      {"full screen shows", 3, kControl | kOption, {}, {"showQuickPasteFullscreenBrowser"}},
      {"full screen hides",
       3,
       kControl | kOption,
       [](RecordingTargets& t, AppModel&) { t.fullscreenVisible = true; },
       {"hideQuickPasteFullscreenBrowser animated=1"}},
      {"full screen while locked", 3, kControl | kOption, locked, {"showQuickPasteLockNotice"}},
      {"stack before warm-up",
       2,
       kControl | kOption,
       [](RecordingTargets& t, AppModel&) { t.stackExists = false; },
       {"toggleStackPanel"}},
      {"stack toggles", 2, kControl | kOption, {}, {"toggleStackPanel"}},
      {"screenshot", 8, kControl | kOption, {}, {"startCapture"}},
      {"note shows", 45, kControl | kOption, {}, {"showCalculatorWindow"}},
      {"note hides",
       45,
       kControl | kOption,
       [](RecordingTargets& t, AppModel&) { t.calculatorVisible = true; },
       {"hideCalculatorWindow"}},
      {"launcher shows", 7, kControl | kOption, {}, {"showRecentApplicationsLauncher"}},
      {"launcher hides",
       7,
       kControl | kOption,
       [](RecordingTargets& t, AppModel&) { t.launcherVisible = true; },
       {"hideRecentApplicationsLauncher"}},
      {"lock arms", 37, kCommand | kShift, {}, {"armQuickPasteLock"}},
      {"lock already armed", 37, kCommand | kShift, locked, {}},
  };
  for (const Case& c : cases) {
    HotKeyHarness t;
    if (c.state) c.state(t.targets, *t.model);
    EXPECT_TRUE(t.h.globalHotKeys.press(c.keyCode, c.flags, 4242)) << c.name;
    EXPECT_EQ(t.targets.calls, c.calls) << c.name;
    // The panel's toggle judges its graces by when the key went down.
    if (c.calls == QStringList{"toggleQuickPastePanel"}) {
      EXPECT_EQ(t.targets.toggleServerTimes, QList<quint32>{4242}) << c.name;
    }
  }
}

} // namespace
} // namespace olvu
