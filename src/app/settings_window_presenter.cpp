/*
 * Presents one settings window for the model and keeps its title and colours in step. An opening
 * clears the panels away, finds or builds the window, fills it through
 * refreshSettingsWindowContent and hands it to reveal, which centres it and brings it forward. A
 * colour mode change runs that same refresh, while language and desktop changes touch just the
 * title or the colours. These paths share window_: while it is null, the refreshes do nothing.
 */
#include "app/settings_window_presenter.h"

#include "app/app_model.h"
#include "app/app_window_identity.h"
#include "app/hot_key_targets.h"
#include "app/settings_window.h"
#include "platform/desktop_appearance.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace olvu {

SettingsWindowPresenter::SettingsWindowPresenter(AppModel& model,
                                                 SettingsWindowEnvironment environment,
                                                 QObject* parent)
    : QObject(parent), model_(model), env_(std::move(environment)) {
  languageObserver_ = model_.interfaceLanguagePreference.observe(this, [this] { retitle(); });
  colourModeObserver_ =
      model_.quickPasteColorMode.observe(this, [this] { refreshSettingsWindowContent(); });
  if (env_.desktopAppearance)
    appearanceObserver_ = connect(env_.desktopAppearance, &DesktopAppearance::changed, this,
                                  &SettingsWindowPresenter::applyAppearance);
}

SettingsWindowPresenter::~SettingsWindowPresenter() {
  disconnect(languageObserver_);
  disconnect(colourModeObserver_);
  // Comes after the disconnects, so neither observer acts on a dying window. Closing has already
  // cleared the pointer if the window was shut, and deleting null does nothing.
  delete window_.data();
}

SettingsWindow* SettingsWindowPresenter::window() const {
  return window_;
}

void SettingsWindowPresenter::openSettingsWindow() {
  Q_EMIT presentationBegan();
  prepareForPresentation();
  if (!window_) window_ = qobject_cast<SettingsWindow*>(AppWindowIdentity::resolveSettingsWindow());
  if (window_) {
    refreshSettingsWindowContent();
    reveal(*window_, true);
    return;
  }
  auto* window = new SettingsWindow();
  // Set before the refresh, which returns at once while window_ is null.
  window_ = window;
  connect(window, &SettingsWindow::closing, this, [this] {
    // Cleared at once although the object itself is deleted only later, so refreshes in between
    // leave the closing window alone.
    window_.clear();
    Q_EMIT presentationEnded();
  });
  refreshSettingsWindowContent();
  reveal(*window, true);
}

void SettingsWindowPresenter::prepareForPresentation() {
  if (!env_.targets) return;
  env_.targets->hideQuickPastePanel(QStringLiteral("open-settings"));
  if (env_.targets->hasStackPanel() && env_.targets->isStackPanelVisible())
    env_.targets->closeStackPanel();
}

void SettingsWindowPresenter::refreshSettingsWindowContent() {
  if (!window_) return;
  // The root view lives as long as the window: it keeps the page shown and follows
  // navigation requests and the language itself.
  if (window_->showsEmptyRoot() || !env_.makeRootView)
    window_->setRootView(env_.makeRootView ? env_.makeRootView(model_) : nullptr);
  retitle();
  applyAppearance();
}

void SettingsWindowPresenter::retitle() {
  if (window_) window_->setTitleText(model_.localizedString(QStringLiteral("偏好设置")));
}

void SettingsWindowPresenter::applyAppearance() {
  if (!window_) return;
  const std::optional<bool> desktop =
      env_.desktopAppearance ? env_.desktopAppearance->prefersDark() : std::nullopt;
  window_->setDark(SettingsWindow::isDarkFor(model_.quickPasteColorMode(), desktop,
                                             QApplication::palette().color(QPalette::Window)));
}

QScreen* SettingsWindowPresenter::presentationScreen() const {
  for (QWidget* candidate : {QApplication::activeWindow(), QApplication::activeModalWidget()}) {
    if (!candidate || candidate == window_ || AppWindowIdentity::isSettingsWindow(candidate))
      continue;
    if (QScreen* screen = candidate->screen()) return screen;
  }
  if (env_.pointerScreen) {
    if (QScreen* screen = env_.pointerScreen()) return screen;
  }
  return QGuiApplication::primaryScreen();
}

void SettingsWindowPresenter::centreOnActiveScreen(QWidget& window) {
  QScreen* screen = presentationScreen();
  if (!screen) return;
  const QRect available = screen->availableGeometry();
  auto* settings = qobject_cast<SettingsWindow*>(&window);
  // fitInto may resize the window, so it runs before the centring, which needs the final frame
  // size.
  const QSize frameSize = settings ? settings->fitInto(available) : window.frameGeometry().size();
  const QRect frame = SettingsWindow::centeredFrame(available, frameSize);
  // A window that was never shown may have no native handle yet; then the move alone places it.
  if (window.windowHandle()) window.windowHandle()->setScreen(screen);
  window.move(frame.topLeft());
}

void SettingsWindowPresenter::reveal(QWidget& window, bool centre) {
  if (centre) centreOnActiveScreen(window);
  if (!window.isVisible()) window.show();
  SettingsWindowPresentationPolicy::bringForward(window, env_.windows, env_.serverTime);
  // Follow-ups pass false and stop here, so they neither centre the window again, which would undo
  // a move by the user, nor start timers of their own.
  if (!centre) return;
  for (std::chrono::milliseconds delay : kFollowUps) {
    // With the window as context, Qt drops the pending calls once it is destroyed.
    QTimer::singleShot(delay, &window, [this, target = QPointer<QWidget>(&window)] {
      if (target) reveal(*target, false);
    });
  }
}

} // namespace olvu
