#pragma once

#include "foundation/clock.h"
#include "foundation/error.h"
#include "foundation/qt_own_translations.h"
#include "ui/file_dialog_texts.h"

#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace olvu {

class AppModel;
class Preferences;
namespace persistence {
class ModelContainer;
}

// What the delegate reaches outside itself; the app passes the real pieces, tests fakes.
struct AppDelegateEnvironment {
  Clock* clock = nullptr;
  Preferences* defaults = nullptr;
  bool runningTests = false;
  // Whether one of Olvu's windows is active (the app is "frontmost").
  std::function<bool()> isApplicationActive;
  // Starts a new instance 0.4 s after this one ends.
  std::function<std::expected<void, Error>()> scheduleRelaunch;
  // Diagnostics session records: start (with the SIGTERM record armed), termination, end.
  std::function<void()> recordSessionStart;
  std::function<void(const QString& reason)> recordTermination;
  // The status item, made once the model is configured; owned by the delegate.
  std::function<std::unique_ptr<QObject>(AppModel&)> makeStatusBarController;
  // The first-launch guide: shows it (or brings it forward) and calls `onFinish` when the
  // user completes it.
  std::function<void(AppModel&, std::function<void()> onFinish)> presentFirstLaunchOnboarding;
  // The settings window.
  std::function<void(AppModel&)> openSettingsWindow;
};

// The application's delegate: makes the app an accessory, opens and closes the diagnostics
// session, answers "OpenSettings" and "OpenFirstLaunchOnboarding", receives the model once
// start-up built it, creates the status item, starts disk-space monitoring and shows the
// first-launch guide once both the launch and the configuration happened, and at
// termination relaunches the app when the system quit it during a permission grant.
class AppDelegate final : public QObject {
  Q_OBJECT
public:
  explicit AppDelegate(AppDelegateEnvironment environment, QObject* parent = nullptr);
  ~AppDelegate() override;

  static AppDelegate* shared();

  static constexpr std::chrono::seconds kSystemPermissionRelaunchTimeout{300};
  static inline const QString kFirstLaunchOnboardingCompletedKey =
      QStringLiteral("olvu.firstLaunchOnboardingCompleted");

  std::optional<QDateTime> systemPermissionRelaunchDeadline;

  // The event loop runs: the app becomes an accessory and the diagnostics session opens.
  void start();
  void configure(AppModel& appModel, std::shared_ptr<persistence::ModelContainer> modelContainer);
  // The app is quitting: the termination is recorded and, when the system quit Olvu (it was
  // not active) during a permission grant before the deadline, a new instance is scheduled.
  // A quit asked for inside the app (or any quit while Olvu is active) clears the deadline.
  void aboutToQuit();

  bool started() const { return started_; }
  AppModel* appModel() const { return appModel_; }
  QObject* statusBarController() const { return statusBarController_.get(); }
  bool isFirstLaunchOnboardingScheduled() const {
    return onboardingTimer_ && onboardingTimer_->isActive();
  }

Q_SIGNALS:
  // Both the start and the configuration have happened.
  void launchCompleted();

private:
  void startWhenBothGatesAreOpen();
  void observeAppModel(AppModel& appModel);
  void scheduleOpenSettingsWindow();
  void scheduleFirstLaunchOnboardingPresentation();
  void presentFirstLaunchOnboarding();
  bool onboardingCompleted() const;

  AppDelegateEnvironment env_;
  bool started_ = false;
  bool diskSpaceMonitoringStarted_ = false;
  QPointer<AppModel> appModel_;
  std::shared_ptr<persistence::ModelContainer> modelContainer_;
  std::unique_ptr<QObject> statusBarController_;
  std::unique_ptr<Timer> onboardingTimer_;
  QMetaObject::Connection openSettingsObserver_;
  // The interface language retitles the status item.
  QMetaObject::Connection languageObserver_;
  // Qt's own dialogs' texts, in the interface language.
  QtOwnTranslations qtTranslations_;
  // The sizes, dates and types in Qt's file dialogs, in the interface language.
  FileDialogLocalizer fileDialogs_;
  QMetaObject::Connection openFirstLaunchOnboardingObserver_;
};

} // namespace olvu
