#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace olvu {

class AppModel;
class AppModelHotKeyTargets;
class LoginItemService;
class PanelWindowSystem;
class PortalDesktopAppearance;
class SettingsWindowPresenter;
class StatusBarController;
class X11ServerClock;
class XdgAutostartLoginItem;

// The running app's shell around the model: the status item, the settings window and the
// desktop pieces they stand on (login items, the desktop's colour preference, the X server's
// clock, the boot id). GUI thread; made before the model, which is handed in once it exists.
class AppShell final : public QObject {
  Q_OBJECT
public:
  explicit AppShell(QObject* parent = nullptr);
  ~AppShell() override;

  // For the model's environment.
  LoginItemService* loginItemService() const;
  static std::function<QString()> bootIdReader();

  // The status item over the model; `quit` ends the app without asking.
  std::unique_ptr<StatusBarController>
  makeStatusBarController(AppModel& model, PanelWindowSystem* windows, std::function<void()> quit);
  void openSettingsWindow(AppModel& model, PanelWindowSystem* windows);
  // The settings window's look (and the guide's): the colour mode, else the desktop's.
  bool prefersDarkSettings(const AppModel& model) const;
  SettingsWindowPresenter* settingsWindowPresenter() const { return presenter_.get(); }
  // Closes the settings window and drops what refers to the model.
  void releaseWindows();
  // The X server's time now, for activations the window manager honours.
  std::function<quint32()> serverTime() const;

private:
  AppModelHotKeyTargets& targetsFor(AppModel& model);
  // Once per model: what brings the settings window back when the model asks.
  void connectModel(AppModel& model, PanelWindowSystem* windows);

  std::unique_ptr<XdgAutostartLoginItem> loginItem_;
  std::unique_ptr<PortalDesktopAppearance> appearance_;
  std::unique_ptr<X11ServerClock> serverClock_;
  std::unique_ptr<AppModelHotKeyTargets> targets_;
  std::unique_ptr<SettingsWindowPresenter> presenter_;
  QPointer<AppModel> connectedModel_;
};

} // namespace olvu
