/*
 * Creates, centres and closes the two permission windows and passes guide requests on to the
 * assistant. Showing a window first closes the previous one of its kind, so the class tracks at
 * most one prompt and one guide. The clicked control's frame is stored beforehand and used up by
 * the next assistant call.
 */
#include "features/onboarding/onboarding_paste_automation_windows.h"

#include "features/onboarding/paste_automation_permission_windows.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace olvu {
namespace {

// Moves the window before showing it, so it does not appear elsewhere first. The screen under the
// cursor wins, then the primary one; with neither, the window is shown unmoved.
void showCentred(QWidget& window) {
  if (QScreen* screen =
          QGuiApplication::screenAt(QCursor::pos()) ?: QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(), window.size());
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
  }
  window.show();
  window.raise();
  window.activateWindow();
}

} // namespace

OnboardingPasteAutomationWindows::OnboardingPasteAutomationWindows(
    PermissionGuideEnvironment guideEnvironment)
    : assistant_(std::move(guideEnvironment)) {}

// Deleting a null QPointer's data does nothing, so a window already destroyed or released by a
// close call is not deleted here.
OnboardingPasteAutomationWindows::~OnboardingPasteAutomationWindows() {
  delete prompt_.data();
  delete guide_.data();
}

void OnboardingPasteAutomationWindows::showPrompt(const QString& targetName,
                                                  PasteAutomationPromptCallbacks callbacks) {
  // The callbacks below are passed by position, so their order must match the window's fields.
  closePrompt();
  auto* window = new PasteAutomationPermissionPromptWindow(
      targetName,
      {std::move(callbacks.onEnable), std::move(callbacks.onCopy), std::move(callbacks.onRestart),
       std::move(callbacks.onCancel), std::move(callbacks.onClosed)});
  prompt_ = window;
  showCentred(*window);
}

void OnboardingPasteAutomationWindows::closePrompt() {
  if (prompt_) prompt_->close();
  // Cleared even if the window object still exists, so prompt() is null at once.
  prompt_.clear();
}

void OnboardingPasteAutomationWindows::showGuide(PasteAutomationGuideCallbacks callbacks) {
  closeGuide();
  auto* window = new PasteAutomationPermissionGuideWindow(
      {std::move(callbacks.onOpenSystemSettings), std::move(callbacks.onRestart),
       std::move(callbacks.onCancel), std::move(callbacks.onClosed)});
  guide_ = window;
  showCentred(*window);
}

void OnboardingPasteAutomationWindows::closeGuide() {
  if (guide_) guide_->close();
  guide_.clear();
}

void OnboardingPasteAutomationWindows::presentGuideAssistant(std::function<bool()> check,
                                                             std::function<void()> onGranted) {
  std::optional<QRect> source = nextSource_;
  // Reset before presenting, so a later call without a new click gets no source frame.
  nextSource_.reset();
  assistant_.present(PermissionGuidePanel::Accessibility, source, std::move(check),
                     std::move(onGranted));
}

void OnboardingPasteAutomationWindows::dismissGuideAssistant() {
  assistant_.dismiss();
}

} // namespace olvu
