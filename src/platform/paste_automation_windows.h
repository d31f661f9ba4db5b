#pragma once

#include <QString>

#include <functional>

namespace olvu {

// What the permission prompt reports. The window closes before onEnable, onCopy and
// onRestart run; closed any other way it calls onCancel; onClosed always comes last. The
// Boolean is the "do not ask again" check box.
struct PasteAutomationPromptCallbacks {
  std::function<void(bool)> onEnable;
  std::function<void(bool)> onCopy;
  std::function<void()> onRestart;
  std::function<void(bool)> onCancel;
  std::function<void()> onClosed;
};

// What the permission guide reports: its two buttons close it before their action runs;
// closed any other way it calls onCancel; onClosed comes last.
struct PasteAutomationGuideCallbacks {
  std::function<void()> onOpenSystemSettings;
  std::function<void()> onRestart;
  std::function<void()> onCancel;
  std::function<void()> onClosed;
};

// The two permission windows of the paste automation (the permission guidance owns their
// views). Closing one here closes it as the user would: onCancel, then onClosed.
class PasteAutomationWindows {
public:
  virtual ~PasteAutomationWindows() = default;
  virtual void showPrompt(const QString& targetName, PasteAutomationPromptCallbacks callbacks) = 0;
  virtual void closePrompt() = 0;
  virtual void showGuide(PasteAutomationGuideCallbacks callbacks) = 0;
  virtual void closeGuide() = 0;
  // The assistant beside System Settings that waits for the grant; `onGranted` runs once the
  // authorization check passes.
  virtual void presentGuideAssistant(std::function<bool()> authorizationCheck,
                                     std::function<void()> onGranted) = 0;
  virtual void dismissGuideAssistant() = 0;
};

} // namespace olvu
