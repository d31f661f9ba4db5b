#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

class QScreen;
class QWidget;

namespace olvu {

class AppModel;
class DesktopAppearance;
class HotKeyTargets;
class PanelWindowSystem;
class SettingsWindow;

// What the settings window needs around it. Every piece may be left empty.
struct SettingsWindowEnvironment {
  // Raise and activation through the window manager.
  PanelWindowSystem* windows = nullptr;
  // A fresh server time for the activation (0: unknown).
  std::function<quint32()> serverTime;
  // The desktop's light or dark preference.
  DesktopAppearance* desktopAppearance = nullptr;
  // The panels that would cover the window.
  HotKeyTargets* targets = nullptr;
  // The settings pages (none: an empty root titled like the window).
  std::function<std::unique_ptr<QWidget>(AppModel&)> makeRootView;
  // The screen the pointer is on (none: the primary screen).
  std::function<QScreen*()> pointerScreen;
};

// Opens the one settings window: built on the first request and reused while open, placed on
// the screen the user works on, brought in front of every other window now and again 0.05,
// 0.15 and 0.35 s later, retitled and re-coloured with the interface language and the
// colour mode, released when closed. GUI thread.
class SettingsWindowPresenter final : public QObject {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds kFollowUps[] = {std::chrono::milliseconds(50),
                                                             std::chrono::milliseconds(150),
                                                             std::chrono::milliseconds(350)};

  SettingsWindowPresenter(AppModel& model, SettingsWindowEnvironment environment,
                          QObject* parent = nullptr);
  ~SettingsWindowPresenter() override;

  void openSettingsWindow();
  SettingsWindow* window() const;
  // The root view (made once per window), the title in the interface language, the colours.
  void refreshSettingsWindowContent();
  void retitle();
  void applyAppearance();
  // The screen to centre on: the screen of Olvu's active or main window (the settings
  // window left out), else the pointer's, else the primary one.
  QScreen* presentationScreen() const;

Q_SIGNALS:
  // The pet steps aside while the settings window is presented, and comes back after.
  void presentationBegan();
  void presentationEnded();

private:
  void prepareForPresentation();
  void reveal(QWidget& window, bool centre);
  void centreOnActiveScreen(QWidget& window);

  AppModel& model_;
  SettingsWindowEnvironment env_;
  QPointer<SettingsWindow> window_;
  QMetaObject::Connection languageObserver_;
  QMetaObject::Connection colourModeObserver_;
  QMetaObject::Connection appearanceObserver_;
};

} // namespace olvu
