#pragma once

#include "features/onboarding/paste_automation_permission_windows.h"
#include "features/onboarding/permission_guide_assistant.h"
#include "platform/paste_automation_windows.h"

#include <QPointer>

#include <memory>

namespace olvu {

// The paste automation's permission windows as they really show: the prompt and the guide
// windows, one of each at a time, centred on the screen in use, and the guide assistant
// that follows the authorization page until posting keys works. GUI thread.
class OnboardingPasteAutomationWindows final : public PasteAutomationWindows {
public:
  explicit OnboardingPasteAutomationWindows(PermissionGuideEnvironment guideEnvironment);
  ~OnboardingPasteAutomationWindows() override;

  void showPrompt(const QString& targetName, PasteAutomationPromptCallbacks callbacks) override;
  void closePrompt() override;
  void showGuide(PasteAutomationGuideCallbacks callbacks) override;
  void closeGuide() override;
  void presentGuideAssistant(std::function<bool()> authorizationCheck,
                             std::function<void()> onGranted) override;
  void dismissGuideAssistant() override;

  // The control the user clicked for the next guide (once), which the card flies out of.
  void setNextSourceFrame(std::optional<QRect> frame) { nextSource_ = frame; }
  PermissionGuideAssistant& assistant() { return assistant_; }
  PasteAutomationPermissionPromptWindow* prompt() const { return prompt_; }
  PasteAutomationPermissionGuideWindow* guide() const { return guide_; }

private:
  PermissionGuideAssistant assistant_;
  QPointer<PasteAutomationPermissionPromptWindow> prompt_;
  QPointer<PasteAutomationPermissionGuideWindow> guide_;
  std::optional<QRect> nextSource_;
};

} // namespace olvu
