#pragma once

#include "model/clipboard_item.h"
#include "model/shared_enums.h"
#include "platform/paste_automation_windows.h"
#include "platform/workspace.h"
#include "quickpaste/commands/paste_service.h"
#include "quickpaste/data/quick_paste_automation_policy.h"

#include <QObject>

#include <functional>
#include <optional>

namespace olvu {

class Preferences;

enum class QuickPasteAutomationResult { Pasted, Copied, AwaitingPermission, Failed };

// Decides for every paste whether Olvu pastes into the application in front, asks for the
// permission to post keys first, or only copies; keeps the destination setting, the "do not
// ask again" choice, the paste waiting for a grant, and refuses pastes while the lock is
// armed. GUI thread.
class PasteAutomationGate final : public QObject {
  Q_OBJECT
public:
  static constexpr const char* kDestinationModeKey = "olvu.pasteDestinationMode";
  static constexpr const char* kPromptSuppressedKey =
      "olvu.pasteAutomationPermissionPromptSuppressed";

  // What the gate needs of the app around it.
  struct Host {
    std::function<bool()> lockArmed;
    // The lock's toast ("请先解锁后继续使用 Olvu。") as an error.
    std::function<void()> showLockedToast;
    std::function<std::optional<RunningApplication>()> pasteTarget;
    std::function<void(const RunningApplication&)> activate;
    // The copy confirmation card with a source text ("已复制到剪贴板", ...).
    std::function<void(const QString&)> showConfirmation;
    // The status toast with a source text, not an error.
    std::function<void(const QString&)> showToast;
    std::function<void()> showFileNotFoundBanner;
    std::function<void()> restartApplication;
    // The target's name for the prompt, "当前应用" without one (already localised).
    std::function<QString(const std::optional<RunningApplication>&)> targetName;
  };

  PasteAutomationGate(PasteService& service, PasteAutomationWindows& windows, Preferences& defaults,
                      Host host, QObject* parent = nullptr);

  PasteDestinationMode destinationMode() const { return mode_; }
  // The permission windows and guide the gate shows (the screen-capture alert uses the guide).
  PasteAutomationWindows& windows() const { return windows_; }
  void setPasteDestinationMode(PasteDestinationMode mode);
  bool promptSuppressed() const;

  bool guardPasteAllowed();
  QuickPasteAutomationDecision resolveDecision() const;
  QuickPasteAutomationResult pasteItem(const ClipboardItem& item, PasteFormat format);
  QuickPasteAutomationResult copyForManualPaste(const ClipboardItem& item, PasteFormat format);
  bool pasteCurrentClipboard(const std::optional<RunningApplication>& target);
  void requestPermission();
  void performPendingPasteAction();
  bool performPendingCopyAction();
  bool hasPendingActions() const { return bool(pendingPaste_); }

private:
  using Action = std::function<bool()>;
  void presentPrompt(const std::optional<RunningApplication>& target, Action paste, Action copy);
  void presentGuideForPendingPaste(const std::optional<RunningApplication>& target,
                                   bool suppressAfterGrant);
  void openSystemSettings(bool resume, bool suppressAfterGrant);
  void authorizationGranted(bool resume, bool suppressAfterGrant);
  void setPromptSuppressed(bool suppressed);
  void clearPending();
  void activateTarget(const std::optional<RunningApplication>& target);

  PasteService& service_;
  PasteAutomationWindows& windows_;
  Preferences& defaults_;
  Host host_;
  PasteDestinationMode mode_;
  Action pendingPaste_;
  Action pendingCopy_;
};

} // namespace olvu
