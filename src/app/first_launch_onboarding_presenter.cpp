/*
 * Shows the first-launch guide and keeps track of its window. Presenting finds or builds the
 * window, sets its look and finish handler, centres it, shows it and asks for activation, then
 * asks again after two delays. The window system and server time used for that are whatever
 * setActivation stored last.
 */
#include "app/first_launch_onboarding_presenter.h"

#include "app/app_model.h"
#include "app/app_window_identity.h"
#include "app/quick_paste_panel_assembly.h"
#include "features/onboarding/first_launch_onboarding_window.h"
#include "foundation/preferences.h"

#include <QApplication>
#include <QCursor>
#include <QLocale>
#include <QScreen>
#include <QTimer>

namespace olvu {
namespace {

// The settings window's screen, else that of Olvu's active window (not the guide), else the
// pointer's, else the primary one.
QScreen* presentationScreen(const QWidget* guide) {
  if (QWidget* settings = AppWindowIdentity::resolveSettingsWindow())
    if (settings->isVisible() && settings->screen()) return settings->screen();
  if (QWidget* active = QApplication::activeWindow())
    if (active != guide && active->screen()) return active->screen();
  if (QScreen* pointer = QGuiApplication::screenAt(QCursor::pos())) return pointer;
  return QGuiApplication::primaryScreen();
}

} // namespace

FirstLaunchOnboardingPresenter::FirstLaunchOnboardingPresenter(std::function<bool()> isDark)
    : isDark_(std::move(isDark)) {}

FirstLaunchOnboardingPresenter::~FirstLaunchOnboardingPresenter() {
  // The pointer clears itself when the window is destroyed elsewhere, so this deletes a live
  // window or nothing.
  delete window_.data();
}

void FirstLaunchOnboardingPresenter::present(AppModel& model, std::function<void()> onFinish) {
  // A guide already open under the onboarding identity is taken over, with the environment it was
  // built with, before a new one is considered.
  if (!window_) {
    if (auto* open = qobject_cast<FirstLaunchOnboardingWindow*>(
            AppWindowIdentity::resolveOnboardingWindow()))
      window_ = open;
  }
  if (!window_) {
    FirstLaunchOnboardingEnvironment env;
    env.preferredLanguages = QLocale::system().uiLanguages();
    env.markCompleted = [] {
      Preferences::standard().set(QStringLiteral("olvu.firstLaunchOnboardingCompleted"), true);
    };
    // The guide holds the model weakly: once the model is gone, asking for the settings does
    // nothing.
    QPointer<AppModel> weakModel(&model);
    env.openSettings = [weakModel](const QString& destination) {
      if (weakModel) weakModel->quickPastePanel().openSettingsWindow(destination);
    };
    auto* window = new FirstLaunchOnboardingWindow(std::move(env));
    AppWindowIdentity::set(*window, AppWindowIdentity::kOnboarding);
    window_ = window;
  }
  // The latest caller's finish is the one that counts.
  FirstLaunchOnboardingWindow* window = window_;
  window->setDark(isDark_ && isDark_());
  // Set at each call, also on a reused window. The caller's finish runs before the window closes.
  window->setFinishHandler([window, finish = std::move(onFinish)] {
    if (finish) finish();
    window->close();
  });
  if (QScreen* screen = presentationScreen(window)) {
    // Takes the larger of frame and content in each direction. A 600 by 400 result in an available
    // area of 1920 by 1040 at the origin gets its corner at 660, 320.
    QRect frame(QPoint(), window->frameGeometry().size().expandedTo(window->size()));
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
  }
  window->showNormal();
  SettingsWindowPresentationPolicy::bringForward(*window, windows_, serverTime_);
  // Once mapped the request is asked again, while the guide is still up: closed meanwhile, it
  // stays closed.
  for (int delay : {100, 400}) {
    // The window is the timer's context, so its destruction cancels the retry. As the destructor
    // deletes the window, the captured presenter is still there when this runs.
    QTimer::singleShot(delay, window, [this, window] {
      if (window->isVisible() && !window->isActiveWindow())
        SettingsWindowPresentationPolicy::bringForward(*window, windows_, serverTime_);
    });
  }
}

void FirstLaunchOnboardingPresenter::setActivation(PanelWindowSystem* windows,
                                                   std::function<quint32()> serverTime) {
  windows_ = windows;
  serverTime_ = std::move(serverTime);
}

} // namespace olvu
