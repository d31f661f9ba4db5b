#pragma once

// A started model on the private display with the settings window the app opens: its global
// keys grabbed for real, and either the panel in real windows or the recorded panel targets.
#include "app_model_fixture.h"
#include "recording_hot_key_targets.h"

#include "app/app_model_environment.h"
#include "app/interface_language.h"
#include "app/settings_root_installer.h"
#include "app/settings_window.h"
#include "app/settings_window_presenter.h"
#include "foundation/persistence/model_context.h"
#include "platform/fake/fake_global_pointer_monitor.h"
#include "platform/linux/x11_global_hot_keys.h"
#include "platform/linux/x11_panel_window_system.h"
#include "platform/linux/x11_server_clock.h"
#include "settings/settings_access.h"
#include "support/x11_clipboard_tools.h"

#include <QTest>
#include <QThread>

#include <chrono>

namespace olvu::test {

struct SettingsOnTheDisplay {
  enum class Panel { Recorded, Real };

  // `adjust`: changes to the model's environment (another session's permissions...).
  explicit SettingsOnTheDisplay(Panel panel = Panel::Recorded,
                                const std::function<void(AppModelEnvironment&)>& adjust = {}) {
    if (panel == Panel::Recorded) {
      h.hotKeyTargets = &targets;
    } else {
      h.usePanelDesktop(windows, pointers);
    }
    AppModelEnvironment environment = h.environment();
    environment.globalHotKeys = &hotKeys;
    if (adjust) adjust(environment);
    h.model =
        std::make_unique<AppModel>(environment, h.container, SyncProvider::Local, std::nullopt);
    model = h.model.get();
    h.settle();
    model->language().setPreference(AppInterfaceLanguage::Chinese);
    // The server moves the keymap to the XTest device at its first key; a combination typed
    // as that first key is not matched.
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("shift")});
  }
  ~SettingsOnTheDisplay() {
    if (SettingsWindow* window = presenter ? presenter->window() : nullptr) window->close();
    hotKeys.unregisterAll();
    hotKeys.waitForIdle();
  }

  // The settings window on `destination` ("shortcuts", "search", "appearance", ...), shown.
  SettingsWindow* open(const QString& destination) {
    if (!presenter) {
      SettingsWindowEnvironment environment;
      environment.windows = &windows;
      environment.serverTime = [this] { return serverClock.now(); };
      environment.targets = h.hotKeyTargets;
      environment.makeRootView = makeSettingsRootView;
      presenter = std::make_unique<SettingsWindowPresenter>(*model, std::move(environment));
    }
    model->pendingSettingsNavigationDestinationRawValue.set(destination);
    presenter->openSettingsWindow();
    SettingsWindow* window = presenter->window();
    if (!window || !QTest::qWaitForWindowExposed(window)) return nullptr;
    h.settle();
    return window;
  }
  template <class W> W* find(const QString& name) const {
    SettingsWindow* window = presenter ? presenter->window() : nullptr;
    return window ? window->findChild<W*>(name) : nullptr;
  }
  // The row once the writes handed to the store's executor so far have landed.
  AppSettings storedRow() const {
    h.container->waitForCheckpoints();
    auto context = h.container->makeContext().value();
    return SettingsAccess::fetchSettings(*context).object;
  }
  // Types `keys` with xdotool a second after the last press (the hot keys' repeat guard reads
  // the model's clock).
  void press(const QString& keys) {
    h.clock.advance(std::chrono::seconds(1));
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
  }
  // Whether `keys` reach the panel's toggle within `waitMs`.
  // Presses of one action are judged by the X server's times: each press comes more than the
  // debounce after the one before, or a quick machine makes the pair a double press.
  bool pressToggles(const QString& keys, int waitMs = 3000) {
    const qsizetype before = targets.calls.count(QStringLiteral("toggleQuickPastePanel"));
    QThread::msleep(300);
    press(keys);
    return QTest::qWaitFor(
        [&] { return targets.calls.count(QStringLiteral("toggleQuickPastePanel")) > before; },
        waitMs);
  }

  RecordingTargets targets; // outlives the model
  X11GlobalHotKeys hotKeys;
  X11PanelWindowSystem windows;
  FakeGlobalPointerMonitor pointers;
  X11ServerClock serverClock;
  AppModelHarness h;
  AppModel* model = nullptr;
  std::unique_ptr<SettingsWindowPresenter> presenter;
};

} // namespace olvu::test
