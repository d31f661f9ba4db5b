/*
 * Owns the desktop services the windows need (login item, appearance, X11 clock) and builds the
 * status bar controller and the settings window presenter on top of them. Both ways in, making the
 * status bar and opening settings, also pass through connectModel, which routes the model's reveal
 * requests to the settings window. Callbacks hold the model weakly but the clock by plain pointer,
 * so the model may go first while the shell has to outlive the functions it hands out.
 */
#include "app/app_shell.h"

#include "app/app_model.h"
#include "app/app_window_identity.h"
#include "app/launch_at_login_controller.h"
#include "app/model_hot_key_targets.h"
#include "app/quick_paste_panel_assembly.h"
#include "app/settings_root_installer.h"
#include "app/settings_window.h"
#include "app/settings_window_presenter.h"
#include "app/status_bar_controller.h"
#include "foundation/notification_center.h"
#include "platform/linux/linux_boot_id.h"
#include "platform/linux/portal_desktop_appearance.h"
#include "platform/linux/x11_server_clock.h"
#include "platform/linux/xdg_autostart_login_item.h"
#include "quickpaste/data/quick_paste_panel_flows.h"
#include "quickpaste/feature/quick_paste_data_feature.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>

namespace olvu {

AppShell::AppShell(QObject* parent)
    : QObject(parent), loginItem_(std::make_unique<XdgAutostartLoginItem>()),
      appearance_(std::make_unique<PortalDesktopAppearance>()),
      serverClock_(std::make_unique<X11ServerClock>()) {}

AppShell::~AppShell() = default;

// The shell keeps ownership; the pointer is valid only as long as the shell is.
LoginItemService* AppShell::loginItemService() const {
  return loginItem_.get();
}

std::function<QString()> AppShell::bootIdReader() {
  // Captures nothing, so this function may outlive the shell. The id is read when it is called,
  // not here.
  return [] { return readLinuxBootId(); };
}

// Drops just the settings presenter. The services and hot key targets stay, and the next
// openSettingsWindow builds a fresh presenter.
void AppShell::releaseWindows() {
  presenter_.reset();
}

std::function<quint32()> AppShell::serverTime() const {
  return [clock = serverClock_.get()] { return clock->now(); };
}

AppModelHotKeyTargets& AppShell::targetsFor(AppModel& model) {
  // Created on first use and then shared by the status bar and the settings window. The model
  // argument matters only that first time; later calls return the same object.
  if (!targets_) targets_ = std::make_unique<AppModelHotKeyTargets>(model);
  return *targets_;
}

std::unique_ptr<StatusBarController> AppShell::makeStatusBarController(AppModel& model,
                                                                       PanelWindowSystem* windows,
                                                                       std::function<void()> quit) {
  StatusMenuCommands commands;
  // The menu commands can be invoked after the model is gone, so each one tests this weak pointer
  // first.
  QPointer<AppModel> weakModel(&model);
  commands.summonDesktopPet = [weakModel] {
    if (weakModel) Q_EMIT weakModel->events().desktopPetSummonRequested();
  };
  commands.openPreferences = [weakModel] {
    if (weakModel) weakModel->quickPastePanel().openSettingsWindow(QStringLiteral("general"));
  };
  commands.quit = [weakModel, quit] {
    // The panel asks first where there is one; the status menu never ends the app itself.
    if (weakModel && weakModel->quickPasteData().showQuickPasteQuitConfirmation()) return;
    if (quit) quit();
  };
  connectModel(model, windows);
  auto controller =
      std::make_unique<StatusBarController>(&model, &targetsFor(model), std::move(commands));
  // Ownership leaves with the return value, so the tone callback keeps a plain pointer. The
  // controller is also the context of the appearance connection, which therefore ends when it is
  // destroyed.
  auto* item = controller.get();
  // The tone depends on the color mode setting, the desktop's preference and the window palette
  // color. The first two each trigger a new evaluation below; the palette is just read at that
  // moment.
  const auto tone = [this, weakModel, item] {
    if (!weakModel) return;
    item->setDarkTone(SettingsWindow::isDarkFor(weakModel->quickPasteColorMode(),
                                                appearance_->prefersDark(),
                                                QApplication::palette().color(QPalette::Window)));
  };
  model.quickPasteColorMode.observe(item, tone);
  connect(appearance_.get(), &DesktopAppearance::changed, item, tone);
  return controller;
}

// Uses the same three inputs as the status item's tone, so both reach the same answer for the same
// state.
bool AppShell::prefersDarkSettings(const AppModel& model) const {
  return SettingsWindow::isDarkFor(model.quickPasteColorMode(), appearance_->prefersDark(),
                                   QApplication::palette().color(QPalette::Window));
}

void AppShell::openSettingsWindow(AppModel& model, PanelWindowSystem* windows) {
  // The environment is assembled once per presenter, so the window system passed on that first
  // call stays in use until releaseWindows().
  if (!presenter_) {
    SettingsWindowEnvironment environment;
    environment.windows = windows;
    environment.serverTime = [clock = serverClock_.get()] { return clock->now(); };
    environment.desktopAppearance = appearance_.get();
    environment.targets = &targetsFor(model);
    environment.pointerScreen = [] { return QGuiApplication::screenAt(QCursor::pos()); };
    environment.makeRootView = makeSettingsRootView;
    presenter_ = std::make_unique<SettingsWindowPresenter>(model, std::move(environment));
    QPointer<AppModel> weakModel(&model);
    connect(presenter_.get(), &SettingsWindowPresenter::presentationBegan, this, [weakModel] {
      if (weakModel) Q_EMIT weakModel->events().settingsWindowPresentationChanged(true);
    });
    connect(presenter_.get(), &SettingsWindowPresenter::presentationEnded, this, [weakModel] {
      if (weakModel) Q_EMIT weakModel->events().settingsWindowPresentationChanged(false);
    });
  }
  // Kept outside the block above because the model may differ from the one connected before, even
  // when the presenter already exists.
  connectModel(model, windows);
  presenter_->openSettingsWindow();
}

void AppShell::connectModel(AppModel& model, PanelWindowSystem* windows) {
  // Both entry points call this, and without the check each repeat would add another connection,
  // so one reveal request would be handled several times. The window system given on the first
  // call for a model is the one its handlers keep.
  if (connectedModel_ == &model) return;
  connectedModel_ = &model;
  const auto serverTime = [clock = serverClock_.get()] { return clock->now(); };
  // The login prompt has no trigger of its own to pass, so its reveal is fixed to
  // ModalInteraction, while the event below carries the sender's trigger.
  model.launchAtLoginController().revealSettingsWindow = [windows, serverTime] {
    revealSettingsWindow(SettingsWindowFocusRecoveryTrigger::ModalInteraction, windows, serverTime);
  };
  connect(&model.events(), &AppEvents::settingsWindowRevealRequested, this,
          [windows, serverTime](SettingsWindowFocusRecoveryTrigger trigger) {
            revealSettingsWindow(trigger, windows, serverTime);
          });
}

} // namespace olvu
