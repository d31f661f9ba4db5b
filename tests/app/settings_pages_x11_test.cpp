// The settings pages acting on the running app on the private display: a recorded shortcut
// moves the panel's desktop-wide key (the old one released), refusals keep the old key, the
// OCR switch hides its limits, the language relabels the open windows and the dark mode
// re-colours the panel and the settings window together.
#include "own_x_server.h"
#include "settings_on_the_display_fixture.h"
#include "x11_other_client.h"

#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_permission_service.h"
#include "platform/linux/xtest_key_synthesizer.h"
#include "settings/pages/settings_paste_destination_section.h"

#include "app/interface_language.h"
#include "foundation/app_localization.h"
#include "quickpaste/data/quick_paste_panel_controller.h"
#include "quickpaste/feature/quick_paste_appearance_colors.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "settings/pages/settings_shortcut_row.h"
#include "settings/pages/settings_switch.h"
#include "settings/shell/settings_dropdown.h"
#include "settings/shell/settings_root_view.h"
#include "settings/shell/settings_sidebar.h"
#include "settings/shell/shortcut_recorder_button.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::SettingsOnTheDisplay;

class SettingsPagesX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    if (!test::hasDisplay()) GTEST_SKIP() << "needs the private X display";
  }
};

// Clicks the row's recorder, types `keys` into it and waits until it stopped recording.
bool record(SettingsOnTheDisplay& s, SettingsShortcutLinearRow& row, const QString& keys) {
  QTest::mouseClick(row.recorder(), Qt::LeftButton);
  if (!QTest::qWaitFor([&] { return row.recorder()->holdsKeyboardGrab(); }, 3000)) return false;
  s.press(keys);
  if (!QTest::qWaitFor([&] { return !row.recorder()->isRecording(); }, 5000)) return false;
  s.hotKeys.waitForIdle();
  s.h.settle();
  return true;
}

// The shortcuts page's row of the panel key, once the default key reaches the panel.
SettingsShortcutLinearRow* panelKeyRow(SettingsOnTheDisplay& s) {
  if (!s.open("shortcuts") || !s.pressToggles("super+shift+v")) return nullptr;
  return s.find<SettingsShortcutLinearRow>("shortcut-row-pasteShortcut");
}

// The average colour of a window's own drawing.
QColor averageColour(QWidget& window) {
  const QImage image =
      window.grab().toImage().scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return image.pixelColor(0, 0);
}

// A dock of another client that reserves the right and bottom of the screen, leaving a work
// area of `width` x `height` at the top left (a small screen's, on the 1920x1080 display).
class SmallWorkArea {
public:
  SmallWorkArea(int width, int height) {
    xcb_connection_t* c = x11_.get();
    const xcb_screen_t* screen = x11_.screen();
    window_ = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, x11_.root(), width, height, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const xcb_atom_t type = x11_.intern("_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dock = x11_.intern("_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, type, XCB_ATOM_ATOM, 32, 1, &dock);
    const quint32 right = screen->width_in_pixels - width;
    const quint32 bottom = screen->height_in_pixels - height;
    // left, right, top, bottom, then the start and end of each.
    const quint32 strut[12] = {0, right, 0, bottom,
                               0, 0,     0, quint32(height - 1) + bottom,
                               0, 0,     0, quint32(width - 1) + right};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, x11_.intern("_NET_WM_STRUT_PARTIAL"),
                        XCB_ATOM_CARDINAL, 32, 12, strut);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, x11_.intern("_NET_WM_STRUT"),
                        XCB_ATOM_CARDINAL, 32, 4, strut);
    xcb_map_window(c, window_);
    xcb_flush(c);
  }
  ~SmallWorkArea() {
    xcb_destroy_window(x11_.get(), window_);
    xcb_flush(x11_.get());
  }

private:
  X11Connection x11_;
  xcb_window_t window_ = XCB_WINDOW_NONE;
};

TEST_F(SettingsPagesX11Test, ARecordedPanelKeyOpensThePanelAndTheOldOneNoLonger) {
  SettingsOnTheDisplay s;
  SettingsShortcutLinearRow* row = panelKeyRow(s);
  ASSERT_NE(row, nullptr);

  ASSERT_TRUE(record(s, *row, "ctrl+alt+v"));
  EXPECT_EQ(s.model->pasteShortcut(), "⌃⌥V");
  EXPECT_EQ(s.storedRow().pasteShortcut, "⌃⌥V");
  EXPECT_EQ(row->recorder()->displayTitle(), "Ctrl+Alt+V");
  EXPECT_EQ(row->statusText(), AppLocalization::currentString("已自定义"));
  EXPECT_TRUE(s.pressToggles("ctrl+alt+v"));
  EXPECT_FALSE(s.pressToggles("super+shift+v", 1000));

  // The stack's key is refused with its note; nothing is stored and the key stays.
  ASSERT_TRUE(record(s, *row, "ctrl+alt+d"));
  EXPECT_TRUE(row->noteText().contains(AppLocalization::currentString("粘贴栏")))
      << row->noteText().toStdString();
  EXPECT_EQ(s.model->pasteShortcut(), "⌃⌥V");
  EXPECT_EQ(s.storedRow().pasteShortcut, "⌃⌥V");
  EXPECT_TRUE(s.pressToggles("ctrl+alt+v"));
}

TEST_F(SettingsPagesX11Test, ACombinationAnotherClientHoldsIsNotKeptAndTheOldKeyStillWorks) {
  test::OtherClient other;
  ASSERT_TRUE(other.grab(QStringLiteral("⌃⌥B")));
  SettingsOnTheDisplay s;
  SettingsShortcutLinearRow* row = panelKeyRow(s);
  ASSERT_NE(row, nullptr);

  ASSERT_TRUE(record(s, *row, "ctrl+alt+b"));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return row->noteText() == AppLocalization::currentString("已被其他应用占用"); }, 5000))
      << row->noteText().toStdString();
  EXPECT_EQ(s.model->pasteShortcut(), "⌘⇧V");
  EXPECT_EQ(s.storedRow().pasteShortcut, "⌘⇧V");
  s.hotKeys.waitForIdle();
  EXPECT_TRUE(s.pressToggles("super+shift+v"));
}

// Ctrl+C for a desktop-wide key is the panel's copy key as the desktop receives it: refused
// with the copy row's name, never grabbed. One row records at a time, and a letter pressed
// alone says why it is not taken.
TEST_F(SettingsPagesX11Test, AGlobalCtrlCIsThePanelsCopyKeyAndOneRowRecordsAtATime) {
  SettingsOnTheDisplay s;
  ASSERT_NE(s.open("shortcuts"), nullptr);
  auto* fullscreen = s.find<SettingsShortcutLinearRow>("shortcut-row-fullscreenClipboardShortcut");
  auto* note = s.find<SettingsShortcutLinearRow>("shortcut-row-noteShortcut");
  ASSERT_TRUE(fullscreen && note);

  ASSERT_TRUE(record(s, *fullscreen, "ctrl+c"));
  EXPECT_TRUE(fullscreen->noteText().contains(AppLocalization::currentString("复制")))
      << fullscreen->noteText().toStdString();
  EXPECT_EQ(s.model->fullscreenClipboardShortcut(), "⌃⌥F");
  EXPECT_EQ(s.storedRow().fullscreenClipboardShortcut, "⌃⌥F");

  QTest::mouseClick(fullscreen->recorder(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return fullscreen->recorder()->holdsKeyboardGrab(); }, 3000));
  QTest::mouseClick(note->recorder(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return note->recorder()->holdsKeyboardGrab(); }, 3000));
  EXPECT_FALSE(fullscreen->recorder()->isRecording());
  EXPECT_NE(fullscreen->statusText(), AppLocalization::currentString("录制中"));
  EXPECT_EQ(note->statusText(), AppLocalization::currentString("录制中"));

  s.press("v");
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return note->noteText() == AppLocalization::currentString(
                                       "字母和数字需要与 Ctrl、Alt、Super 或 Shift 一起按下");
      },
      3000))
      << note->noteText().toStdString();
  EXPECT_TRUE(note->recorder()->isRecording());
  s.press("Escape");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !note->recorder()->isRecording(); }, 3000));
  EXPECT_EQ(s.model->noteShortcut(), "⌃⌥N");
}

TEST_F(SettingsPagesX11Test, OcrSearchOffHidesItsTwoLimitsAndStoresOff) {
  SettingsOnTheDisplay s;
  ASSERT_NE(s.open("search"), nullptr);
  auto* ocr = s.find<SettingsSwitch>("ocr-search");
  auto* image = s.find<SettingsDropdown>("max-ocr-image-size");
  auto* pages = s.find<SettingsDropdown>("max-ocr-pdf-pages");
  ASSERT_TRUE(ocr && image && pages);
  ASSERT_TRUE(image->isVisible() && pages->isVisible());
  QTest::mouseClick(ocr, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !image->isVisible() && !pages->isVisible(); }, 2000));
  EXPECT_FALSE(s.model->enableOCRSearch());
  EXPECT_EQ(s.storedRow().enableOCRSearch, false);
}

// Escape in an open list closes the list only: the window stays, on its page; a second
// Escape, with no list open, closes the window.
TEST_F(SettingsPagesX11Test, EscapeClosesAnOpenListAndNotTheWindow) {
  SettingsOnTheDisplay s;
  SettingsWindow* window = s.open("search");
  ASSERT_NE(window, nullptr);
  auto* image = s.find<SettingsDropdown>("max-ocr-image-size");
  ASSERT_NE(image, nullptr);
  QTest::mouseClick(image, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return image->isPresented(); }, 2000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }, 3000));

  s.press("Escape");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !image->isPresented(); }, 3000));
  QTest::qWait(300);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(s.presenter->window(), window);
  EXPECT_EQ(s.find<SettingsDropdown>("max-ocr-image-size"), image);

  const QPointer<SettingsWindow> shown(window);
  s.press("Escape");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shown || !shown->isVisible(); }, 3000));
}

// The sidebar is reached with Tab, and Return on an entry opens its page.
TEST_F(SettingsPagesX11Test, TabReachesTheSidebarAndReturnOpensThePage) {
  SettingsOnTheDisplay s;
  SettingsWindow* window = s.open("general");
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }, 3000));
  const auto focusedEntry = [] {
    return qobject_cast<SettingsSidebarItemButton*>(QApplication::focusWidget());
  };
  SettingsSidebarItemButton* entry = nullptr;
  for (int i = 0; i < 60 && !entry; ++i) {
    s.press("Tab");
    QTest::qWait(30);
    s.h.settle();
    entry = focusedEntry();
  }
  ASSERT_NE(entry, nullptr) << "Tab never reached a sidebar entry";
  // Down the list to the search page's entry, then Return.
  SettingsSidebarItemButton* search = s.find<SettingsSidebarItemButton>("settings-sidebar-search");
  ASSERT_NE(search, nullptr);
  for (int i = 0; i < 80 && focusedEntry() != search; ++i) {
    s.press("Tab");
    QTest::qWait(30);
    s.h.settle();
  }
  ASSERT_EQ(focusedEntry(), search);
  s.press("Return");
  auto* root = qobject_cast<SettingsRootView*>(window->rootView());
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return root->selectedDestination() == SettingsDestination::Search; }, 3000));
}

// On a 1024x768 work area the window fits with its frame (its close button on the screen),
// and with the panel's live preview up, the page ends above the preview.
TEST_F(SettingsPagesX11Test, OnASmallScreenTheWindowFitsAndThePreviewCoversNoControl) {
  SmallWorkArea small(1024, 768);
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return screen->availableGeometry() == QRect(0, 0, 1024, 768); }, 5000))
      << "work area " << screen->availableGeometry().width() << "x"
      << screen->availableGeometry().height();
  SettingsOnTheDisplay s(SettingsOnTheDisplay::Panel::Real);
  SettingsWindow* window = s.open("appearance");
  ASSERT_NE(window, nullptr);
  QTest::qWait(600); // the desktop frames it; the follow-up reveals settle
  const QRect frame = window->frameGeometry();
  EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(frame))
      << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();

  s.find<QPushButton>("appearance-preview")->click();
  QuickPastePanelController* panel = s.model->quickPasteData().panelController();
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel && panel->isVisible(); }, 5000));
  QWidget* preview = QWidget::find(panel->windowId());
  ASSERT_NE(preview, nullptr);
  auto* area = window->findChild<QWidget*>("settings-page-area");
  ASSERT_NE(area, nullptr);
  const auto areaBottom = [&] { return area->mapToGlobal(QPoint(0, area->height())).y(); };
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return areaBottom() <= preview->frameGeometry().top() + 1; }, 3000))
      << "page area ends at " << areaBottom() << ", the preview starts at "
      << preview->frameGeometry().top();
}

// The guide window the permission buttons open, when it shows.
bool permissionGuideShows() {
  return QTest::qWaitFor(
      [] {
        for (QWidget* window : QApplication::topLevelWidgets())
          if (window->objectName() == "paste-automation-permission-guide" && window->isVisible())
            return true;
        return false;
      },
      5000);
}

// In a session Olvu reads as Wayland (here: the X server has XTEST, but the session says
// Wayland) the pages, the gate and the keystroke poster give one answer: the general page
// offers "启用粘贴功能", and the button opens the permission guide.
TEST_F(SettingsPagesX11Test, WithoutSyntheticKeysThePermissionButtonOpensTheGuide) {
  X11PermissionService wayland([](const char* name) {
    return QByteArray(name) == "WAYLAND_DISPLAY" ? QStringLiteral("wayland-0") : QString();
  });
  XTestKeySynthesizer keys(&wayland);
  ASSERT_FALSE(keys.canPostEvents());
  SettingsOnTheDisplay s(SettingsOnTheDisplay::Panel::Recorded, [&](AppModelEnvironment& env) {
    env.permissions = &wayland;
    env.keySynthesizer = &keys;
  });
  ASSERT_NE(s.open("general"), nullptr);
  auto* section = s.find<SettingsPasteDestinationSection>("paste-destination-section");
  ASSERT_NE(section, nullptr);
  QAbstractButton* request = section->permissionButton();
  ASSERT_NE(request, nullptr) << "the page offers no way to enable pasting";
  QTest::mouseClick(request, Qt::LeftButton);
  EXPECT_TRUE(permissionGuideShows());
}

// Whether `text` is `source` in one of the interface languages.
bool isTextOf(const QString& text, const char* source) {
  for (AppInterfaceLanguage language : kAllAppInterfaceLanguages)
    if (text == AppLocalization::string(QString::fromUtf8(source), language)) return true;
  return false;
}

// On a 1024x768 X server started without XTEST (`Xvfb -extension XTEST`) the session's own
// answer, with no test stand-in, says keys cannot be posted: the general page offers
// its enable button and the authorization page "申请权限", and both open the permission guide. The
// test runs itself again on that server, as the app's whole display.
TEST_F(SettingsPagesX11Test, OnAServerWithoutXTestThePermissionButtonsOpenTheGuide) {
  const char* const kOnTheServer = "OLVU_TEST_ON_A_SERVER_WITHOUT_XTEST";
  if (qEnvironmentVariableIsEmpty(kOnTheServer)) {
    test::OwnXServer server(
        {"-extension", "XTEST", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, true);
    ASSERT_TRUE(server.isReady());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : env.keys())
      if (name.startsWith("CTEST_RESOURCE_GROUP")) env.remove(name);
    env.insert("DISPLAY", server.name());
    env.insert(kOnTheServer, "1");
    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=SettingsPagesX11Test."
               "OnAServerWithoutXTestThePermissionButtonsOpenTheGuide"});
    ASSERT_TRUE(run.waitForFinished(180000));
    const QString out = QString::fromUtf8(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    return;
  }
  ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1024, 768));
  const PermissionAnswer posting =
      X11PermissionService::session().check(SystemPermission::PostKeyEvents);
  ASSERT_FALSE(posting.granted);
  XTestKeySynthesizer keys;
  ASSERT_FALSE(keys.canPostEvents());
  SettingsOnTheDisplay s(SettingsOnTheDisplay::Panel::Recorded,
                         [&](AppModelEnvironment& env) { env.keySynthesizer = &keys; });

  ASSERT_NE(s.open("general"), nullptr);
  auto* section = s.find<SettingsPasteDestinationSection>("paste-destination-section");
  ASSERT_NE(section, nullptr);
  QAbstractButton* enable = section->permissionButton();
  ASSERT_NE(enable, nullptr) << "the general page offers no way to enable pasting";
  EXPECT_TRUE(isTextOf(enable->text(), "启用无障碍访问")) << enable->text().toStdString();
  QTest::mouseClick(enable, Qt::LeftButton);
  EXPECT_TRUE(permissionGuideShows()) << "the enable button opened nothing";
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->objectName() == "paste-automation-permission-guide") window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  ASSERT_NE(s.open("authorization"), nullptr);
  QPushButton* request = nullptr;
  for (QPushButton* button : s.presenter->window()->findChildren<QPushButton*>("permission-action"))
    if (isTextOf(button->text(), "申请权限")) request = button;
  ASSERT_NE(request, nullptr) << "the authorization page offers no 申请权限";
  QTest::mouseClick(request, Qt::LeftButton);
  EXPECT_TRUE(permissionGuideShows()) << "申请权限 opened nothing";
}

TEST_F(SettingsPagesX11Test, EnglishRelabelsTheSettingsWindowAndTheOpenPanel) {
  SettingsOnTheDisplay s(SettingsOnTheDisplay::Panel::Real);
  SettingsWindow* window = s.open("appearance");
  ASSERT_NE(window, nullptr);
  s.find<QPushButton>("appearance-preview")->click();
  QuickPastePanelController* panel = s.model->quickPasteData().panelController();
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel && panel->isVisible(); }, 5000));

  s.model->language().setPreference(AppInterfaceLanguage::English);
  s.h.settle();
  const QString title =
      test::runTool("xdotool", {"getwindowname", QString::number(window->winId())}).trimmed();
  EXPECT_EQ(title, AppLocalization::string("偏好设置", AppInterfaceLanguage::English));
  EXPECT_EQ(s.find<QPushButton>("appearance-preview")->text(),
            AppLocalization::string("快捷粘贴窗口", AppInterfaceLanguage::English));
  // The panel is made again in the new language; shown again, it speaks it.
  s.find<QPushButton>("appearance-preview")->click();
  panel = s.model->quickPasteData().panelController();
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel && panel->isVisible(); }, 5000));
  QWidget* panelWindow = QWidget::find(panel->windowId());
  ASSERT_NE(panelWindow, nullptr);
  QStringList names;
  for (QWidget* child : panelWindow->findChildren<QWidget*>())
    if (!child->accessibleName().isEmpty()) names << child->accessibleName();
  EXPECT_TRUE(names.contains(AppLocalization::string("新建分类", AppInterfaceLanguage::English)))
      << names.join(", ").toStdString();
  EXPECT_FALSE(names.contains("新建分类"));
}

TEST_F(SettingsPagesX11Test, DarkModeRecoloursThePanelAndTheSettingsWindowAtOnce) {
  SettingsOnTheDisplay s(SettingsOnTheDisplay::Panel::Real);
  s.model->appearance().setColorMode(QuickPasteColorMode::Light);
  SettingsWindow* window = s.open("appearance");
  ASSERT_NE(window, nullptr);
  s.find<QPushButton>("appearance-preview")->click();
  QuickPastePanelController* panel = s.model->quickPasteData().panelController();
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel && panel->isVisible(); }, 5000));
  QWidget* panelWindow = QWidget::find(panel->windowId());
  ASSERT_NE(panelWindow, nullptr);
  ASSERT_FALSE(window->isDark());
  const int panelLightness = averageColour(*panelWindow).lightness();
  const int settingsLightness = averageColour(*window).lightness();

  s.find<SettingsDropdown>("color-mode")->select(2);
  QCoreApplication::processEvents();
  EXPECT_EQ(s.model->quickPasteColorMode(), QuickPasteColorMode::Dark);
  EXPECT_EQ(s.storedRow().quickPasteColorMode(), QuickPasteColorMode::Dark);
  EXPECT_TRUE(window->isDark());
  EXPECT_LT(averageColour(*window).lightness(), settingsLightness - 60);
  EXPECT_LT(averageColour(*panelWindow).lightness(), panelLightness - 60);
}

} // namespace
} // namespace olvu
