// The general, shortcuts and search pages over a model of published values: the controls are
// there with their accessible names, a change goes through the one write path, and what the
// page shows is what the model then holds.
#include "foundation/app_localization.h"
#include "foundation/preferences.h"
#include "settings/pages/quick_paste_search_order_editor.h"
#include "settings/pages/settings_general_view.h"
#include "settings/pages/settings_paste_destination_section.h"
#include "settings/pages/settings_search_view.h"
#include "settings/pages/settings_shortcut_row.h"
#include "settings/pages/settings_shortcuts_view.h"
#include "settings/pages/settings_switch.h"
#include "settings/shell/settings_dropdown.h"
#include "settings/shell/settings_slider.h"
#include "settings/shell/shortcut_recorder_button.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

// Joins a published value to a page control. The setter logs its name before it publishes, so a
// write made by the page leaves a trace while a test's direct set() does not. The value and the
// log are held by reference and pointer and must outlive the binding; name is kept as a bare
// pointer, so pass a string literal.
template <class T>
SettingsBinding<T> bind(Published<T>& value, QStringList* log, const char* name) {
  return {[&value] { return value(); },
          [&value, log, name](const T& v) {
            log->append(QString::fromLatin1(name));
            value.set(v);
          },
          {&value}};
}

// The published values the pages show and a log of the writes that reached them.
struct FakeModel {
  QStringList writes;
  Published<AppInterfaceLanguage> language{AppInterfaceLanguage::Chinese};
  Published<PasteDestinationMode> mode{PasteDestinationMode::ActiveApplication};
  Published<bool> sound{true};
  Published<qint64> volume{35};
  Published<bool> delayed{true};
  Published<bool> autoDownloads{true};
  Published<OlvuAppUpdatePhase> phase{OlvuAppUpdatePhase::idle()};
  Published<bool> saveFailed{false};
  Published<QString> paste{QStringLiteral("⌘⇧V")};
  Published<QString> stack{QStringLiteral("⌃⌥D")};
  Published<QString> copy{QStringLiteral("⌘C")};
  Published<QStringList> refused{{}};
  Published<QuickPasteSearchModeOrder> order{QuickPasteSearchModes::defaultOrder()};
  Published<bool> fileSearch{true};
  Published<qint64> indexed{20};
  Published<bool> ocr{true};
  Published<qint64> ocrImage{10};
  Published<qint64> ocrPages{10};
  Published<AppInterfaceLanguage> target{AppInterfaceLanguage::English};
  // Not published, so a page notices a change only when it reads the permission again.
  bool mayPostKeys = false;
  // The language lives both in the model and in the stored preferences, and the two have to agree
  // before a page is built. The language test leaves English in the preferences, so each new model
  // stores Chinese again.
  FakeModel() {
    AppLocalization::saveInterfaceLanguagePreference(AppInterfaceLanguage::Chinese,
                                                     Preferences::standard());
  }
  QList<std::optional<QRect>> permissionRequests;
  int quits = 0;

  // Makes the binding for one shortcut row over one of the three published labels. The functions
  // keep references to the value and to this model, so both must outlive the row.
  SettingsShortcutRowBinding row(const char* field, const char* title, Published<QString>& value,
                                 const char* fallback, bool global) {
    SettingsShortcutRowBinding r;
    r.field = QString::fromLatin1(field);
    r.title = QString::fromUtf8(title);
    r.defaultLabel = QString::fromUtf8(fallback);
    r.context = global ? KeyMappingContext::Global : KeyMappingContext::InApp;
    r.get = [&value] { return value(); };
    // Returns nullopt when the label was stored and a refusal otherwise. The write is logged
    // before the check, so writes holds refused attempts as well.
    r.set = [this, &value, field](const QString& label) -> ShortcutChangeResult {
      writes << QString::fromLatin1(field);
      // A label may belong to one shortcut only. Writing "⌃⌥D" to paste finds it in stack and
      // returns a refusal naming stackShortcut, with the value left as it was; writing a row's own
      // label again is not a conflict.
      for (Published<QString>* other : {&paste, &stack, &copy})
        if (other != &value && (*other)() == label)
          return ShortcutRefusal{ShortcutRefusalReason::HeldByShortcut,
                                 other == &stack ? "stackShortcut" : "x"};
      value.set(label);
      return std::nullopt;
    };
    r.changed = &value;
    return r;
  }

  SettingsGeneralEnvironment env() {
    SettingsGeneralEnvironment e;
    e.languageChanged = &language;
    // As the model does: stored first, so lookups without the model agree with it.
    e.language = {[this] { return language(); },
                  [this](const AppInterfaceLanguage& l) {
                    writes << "language";
                    AppLocalization::saveInterfaceLanguagePreference(l, Preferences::standard());
                    language.set(l);
                  },
                  {&language}};
    e.pasteDestinationMode = bind(mode, &writes, "mode");
    e.canPostKeys = [this] { return mayPostKeys; };
    e.requestPasteAutomationPermission = [this](std::optional<QRect> r) {
      permissionRequests << r;
    };
    e.sound = bind(sound, &writes, "sound");
    e.soundVolume = bind(volume, &writes, "volume");
    e.delayedDeletion = bind(delayed, &writes, "delayed");
    // The phase has no setter here, so the page can only show it; tests move it with phase.set(),
    // which reaches the page through updates.changed.
    e.updates.phase = [this] { return phase(); };
    e.updates.allowsAutomaticDownloads = [] { return true; };
    e.updates.canCheckForUpdates = [] { return true; };
    e.updates.automaticDownloads = bind(autoDownloads, &writes, "autoDownloads");
    e.updates.changed = {&phase};
    // Counts the call instead of ending the process, so the test can go on after a confirmed quit.
    e.confirmQuit = [this] { ++quits; };
    e.saveFailed = bind(saveFailed, &writes, "saveFailed");
    return e;
  }
  SettingsShortcutBindings shortcuts() {
    SettingsShortcutBindings e;
    e.global = {row("pasteShortcut", "快速粘贴窗口", paste, "⌘⇧V", true),
                row("stackShortcut", "粘贴栏", stack, "⌃⌥D", true)};
    e.panel = {row("quickPasteCopyShortcut", "复制", copy, "⌘C", false)};
    // Puts back the one panel shortcut of this model and returns the fields to be noted. The list
    // is fixed and names the paste row, so the test can look for the note there although the paste
    // label itself is not touched.
    e.restorePanel = [this] {
      copy.set("⌘C");
      return QStringList{"pasteShortcut"};
    };
    // Decides whether the restore button is usable; it compares only copy, the one panel row in
    // this model.
    e.panelAlreadyDefault = [this] { return copy() == "⌘C"; };
    e.desktopRefusedFields = [this] { return refused(); };
    e.notesChanged = {&refused};
    return e;
  }
  SettingsSearchBindings search() {
    SettingsSearchBindings e;
    e.order = bind(order, &writes, "order");
    e.fileContentSearch = bind(fileSearch, &writes, "fileSearch");
    e.maxIndexedFileSizeMB = bind(indexed, &writes, "indexed");
    e.ocrSearch = bind(ocr, &writes, "ocr");
    e.maxOCRImageSizeMB = bind(ocrImage, &writes, "ocrImage");
    e.maxOCRPDFPageCount = bind(ocrPages, &writes, "ocrPages");
    e.translationTarget = bind(target, &writes, "target");
    return e;
  }
};

// Finds a descendant at any depth by object name and type, and gives nullptr when either does not
// match. Tests call it again after a rebuild, because an earlier pointer may belong to a widget
// that is gone.
template <class W> W* named(QWidget& root, const char* name) {
  return root.findChild<W*>(QString::fromLatin1(name));
}

TEST(SettingsGeneralViewTest, GeneralPageControlsWriteThroughTheirBindings) {
  FakeModel m;
  SettingsGeneralView view(m.env());
  view.resize(900, 1400);
  view.show();

  auto* language = named<SettingsDropdown>(view, "interface-language");
  ASSERT_NE(language, nullptr);
  EXPECT_EQ(language->resolvedAccessibilityLabel(), "显示语言");
  EXPECT_EQ(language->options().size(), 7);
  EXPECT_EQ(language->resolvedSelectedTitle(), "简体中文");

  auto* sound = named<SettingsSwitch>(view, "quick-paste-sound");
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->accessibleName(), "呼出快捷粘贴面板时播放音效");
  auto* slider = named<SettingsSlider>(view, "quick-paste-volume-slider");
  ASSERT_NE(slider, nullptr);
  // 49.5 is rounded to 50 before it is stored, and the row's description is then read back from
  // the model as "50%".
  slider->dragTo(49.5);
  EXPECT_EQ(m.volume(), 50);
  auto* volumeRow = named<SettingsLinearRow>(view, "quick-paste-volume-row");
  EXPECT_EQ(volumeRow->descriptionLabel()->text(), "50%");
  // Sound off: the volume row cannot be used; delayed deletion still can.
  sound->click();
  EXPECT_FALSE(m.sound());
  EXPECT_FALSE(volumeRow->isEnabled());
  auto* delayed = named<SettingsSwitch>(view, "delayed-deletion");
  EXPECT_TRUE(delayed->isEnabled());
  delayed->click();
  EXPECT_FALSE(m.delayed());
  EXPECT_FALSE(delayed->isOn());

  // Idle: no status row; a failed check shows its line; a ready update offers the install.
  auto* status = named<QWidget>(view, "app-update-status-row");
  // isHidden() asks about the widget's own state, so the answer does not depend on whether its
  // parents are on screen.
  EXPECT_TRUE(status->isHidden());
  m.phase.set(OlvuAppUpdatePhase::readyToInstall("2.0"));
  EXPECT_FALSE(status->isHidden());
  EXPECT_FALSE(named<QPushButton>(view, "install-ready-update")->isHidden());
  EXPECT_EQ(named<QLabel>(view, "app-update-status")->text(), "Olvu 2.0 已下载完成");

  EXPECT_TRUE(named<QWidget>(view, "settings-save-failed")->isHidden());
  // Set directly on the model, as a failed save would be, so the notice has to appear through the
  // change signal.
  m.saveFailed.set(true);
  EXPECT_FALSE(named<QWidget>(view, "settings-save-failed")->isHidden());
}

TEST(SettingsGeneralViewTest, PasteModeCardAsksForThePermissionOnlyWhenItIsMissing) {
  FakeModel m;
  SettingsGeneralView view(m.env());
  view.show();
  SettingsPasteDestinationSection* card = view.pasteDestinationSection();
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->activeApplicationRow()->isSelected());
  EXPECT_EQ(card->activeApplicationRow()->accessibleName(), "双击/回车后粘贴到应用中");
  // The button exists because both conditions hold at the start: the mode pastes into the
  // application and mayPostKeys is false.
  ASSERT_NE(card->permissionButton(), nullptr);
  // Compared as a difference, since building and showing the page may already have read the
  // permission.
  const int token = view.pasteAutomationPermissionRefreshToken();
  card->permissionButton()->click();
  EXPECT_EQ(m.permissionRequests.size(), 1);
  EXPECT_EQ(view.pasteAutomationPermissionRefreshToken(), token + 1);

  // Choosing the clipboard hides the button once the mode comes back from the model.
  view.pasteDestinationSection()->clipboardRow()->click();
  EXPECT_EQ(m.mode(), PasteDestinationMode::Clipboard);
  // Lets work that the click queued or deferred run before the card is looked at. From here on the
  // section is fetched from the view each time, not through card, so the checks hold even if the
  // page has put a new one in its place.
  QTest::qWait(0);
  QCoreApplication::processEvents();
  EXPECT_TRUE(view.pasteDestinationSection()->clipboardRow()->isSelected());
  EXPECT_EQ(view.pasteDestinationSection()->permissionButton(), nullptr);

  // Granted (in the desktop's settings): the next activation shows no button.
  m.mode.set(PasteDestinationMode::ActiveApplication);
  QCoreApplication::processEvents();
  // Granted after the mode is back, and nothing announces it. Only the explicit refresh below
  // makes the page ask canPostKeys again and drop the button.
  m.mayPostKeys = true;
  view.refreshPasteAutomationPermission();
  EXPECT_EQ(view.pasteDestinationSection()->permissionButton(), nullptr);
}

TEST(SettingsGeneralViewTest, QuitAsksFirstAndALanguageChangeRelabelsThePage) {
  FakeModel m;
  SettingsGeneralView view(m.env());
  view.show();
  named<QPushButton>(view, "application-quit")->click();
  EXPECT_TRUE(view.showsApplicationQuitConfirmation());
  // Cancelling must leave the model untouched; only the confirmation further down reaches
  // confirmQuit, and it closes the question as well.
  view.cancelApplicationQuit();
  EXPECT_EQ(m.quits, 0);
  view.showApplicationQuitConfirmation();
  view.confirmApplicationQuit();
  EXPECT_EQ(m.quits, 1);
  EXPECT_FALSE(view.showsApplicationQuitConfirmation());

  // Kept only to compare addresses. The language change replaces the content, so this pointer must
  // not be dereferenced afterwards, and the dropdown has to be looked up again.
  QWidget* before = view.content();
  named<SettingsDropdown>(view, "interface-language")->select(3);
  EXPECT_EQ(m.language(), AppInterfaceLanguage::English);
  EXPECT_NE(view.content(), before);
  auto* language = named<SettingsDropdown>(view, "interface-language");
  ASSERT_NE(language, nullptr);
  EXPECT_EQ(language->resolvedAccessibilityLabel(), "Display Language");
  EXPECT_EQ(named<QPushButton>(view, "application-quit")->text(), "Quit Olvu");
}

TEST(SettingsGeneralViewTest, ShortcutRowsShowStatusRefusalsAndTheDesktopsNote) {
  FakeModel m;
  SettingsShortcutsView view(m.shortcuts(), nullptr, &m.language);
  view.show();
  auto* paste = named<SettingsShortcutLinearRow>(view, "shortcut-row-pasteShortcut");
  ASSERT_NE(paste, nullptr);
  EXPECT_EQ(paste->recorder()->accessibleName(), "快速粘贴窗口");
  // Global rows show the desktop's names for the keys.
  EXPECT_EQ(paste->recorder()->displayTitle(), "Super+Shift+V");
  EXPECT_EQ(paste->statusText(), "默认");
  EXPECT_FALSE(paste->restoreButton()->isEnabled());

  // These are the keys of the paste bar, so the model refuses them: the stored label stays and the
  // row names the holder. The free combination written next is accepted and clears that note.
  paste->write("⌃⌥D");
  EXPECT_EQ(m.paste(), "⌘⇧V");
  EXPECT_EQ(paste->noteText(), "已被「粘贴栏」使用");
  paste->write("⌃⌥V");
  EXPECT_EQ(m.paste(), "⌃⌥V");
  EXPECT_EQ(paste->statusText(), "已自定义");
  EXPECT_TRUE(paste->noteText().isEmpty());
  EXPECT_TRUE(paste->restoreButton()->isEnabled());

  // The desktop's refusal arrives apart from any write. The note lasts as long as the field is in
  // the published list and goes when the list is emptied.
  m.refused.set({"pasteShortcut"});
  EXPECT_EQ(paste->noteText(), "已被其他应用占用");
  m.refused.set({});
  EXPECT_TRUE(paste->noteText().isEmpty());

  // The panel restore-all is usable once a panel key differs, and notes what it put back.
  auto* restorePanel = named<QPushButton>(view, "restore-panel-shortcuts");
  EXPECT_FALSE(restorePanel->isEnabled());
  // Changing the copy label makes panelAlreadyDefault false, and the button follows without a
  // click or a rebuild.
  m.copy.set("⌘X");
  EXPECT_TRUE(restorePanel->isEnabled());
  restorePanel->click();
  EXPECT_EQ(m.copy(), "⌘C");
  EXPECT_FALSE(paste->noteText().isEmpty());
}

TEST(SettingsGeneralViewTest, SearchTogglesHideTheirLimitsAndDropdownsWriteOneValue) {
  FakeModel m;
  SettingsSearchView view(m.search(), &m.language);
  view.show();
  auto* ocr = named<SettingsSwitch>(view, "ocr-search");
  ASSERT_NE(ocr, nullptr);
  EXPECT_EQ(ocr->accessibleName(), "启用图片/PDF OCR 搜索");
  auto* image = named<SettingsDropdown>(view, "max-ocr-image-size");
  auto* pages = named<SettingsDropdown>(view, "max-ocr-pdf-pages");
  // isVisibleTo() tells whether the control would show if the view did, so it also takes account
  // of a hidden row around the control.
  EXPECT_TRUE(image->isVisibleTo(&view));
  ocr->click();
  EXPECT_FALSE(m.ocr());
  EXPECT_FALSE(image->isVisibleTo(&view));
  EXPECT_FALSE(pages->isVisibleTo(&view));

  auto* indexed = named<SettingsDropdown>(view, "max-indexed-file-size");
  EXPECT_EQ(indexed->resolvedSelectedTitle(), "20 MB");
  // select() takes the position in the list, and what is written is the number behind that entry:
  // position 3 stores 50 and reads "50 MB".
  indexed->select(3);
  EXPECT_EQ(m.indexed(), 50);
  EXPECT_EQ(indexed->resolvedSelectedTitle(), "50 MB");

  auto* target = named<SettingsDropdown>(view, "translation-target-language");
  // One fewer than the seven choices for the interface language on the general page.
  EXPECT_EQ(target->options().size(), 6);
  EXPECT_EQ(target->resolvedSelectedTitle(), "English");

  auto* editor = named<QuickPasteSearchOrderEditor>(view, "search-order-editor");
  ASSERT_NE(editor, nullptr);
  // Beginning a drag writes nothing. The accepted drop puts File in front of Clipboard and stores
  // the whole new order in a single write.
  editor->beginDrag(QuickPasteSearchMode::File);
  EXPECT_TRUE(editor->dropOnCard("file", QuickPasteSearchMode::Clipboard));
  EXPECT_EQ(m.order(),
            (QuickPasteSearchModeOrder{QuickPasteSearchMode::File, QuickPasteSearchMode::Clipboard,
                                       QuickPasteSearchMode::Application}));
  // A text that names no mode is refused and must not reach the model, so the log still holds the
  // one write from the drop before.
  EXPECT_FALSE(editor->dropOnCard("nonsense", QuickPasteSearchMode::Clipboard));
  EXPECT_EQ(m.writes.count("order"), 1);
}

} // namespace
} // namespace olvu
