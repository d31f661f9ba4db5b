/*
 * Answers a paste request by pasting, asking for the permission first, or only copying, as
 * QuickPasteAutomationPolicy decides from the permission, the prompt choice and the destination
 * mode. When it has to ask, presentPrompt stores a pair of closures, one that pastes and one that
 * copies, and the callbacks of the prompt and the guide later run or drop them. Running either one
 * clears both. The closures hold the gate through a QPointer, so one that is called after the
 * gate's destruction does nothing.
 */
#include "quickpaste/commands/paste_automation_gate.h"

#include "foundation/preferences.h"
#include "model/raw_enum.h"

#include <QPointer>

namespace olvu {
namespace {

// Source texts handed to the host for display: copied to the clipboard, accessibility permission
// turned on, press Command+V to paste.
const QString kCopiedText = QStringLiteral("已复制到剪贴板");
const QString kGrantedText = QStringLiteral("辅助功能权限已开启");
const QString kPasteByHandText = QStringLiteral("请按 Command+V 粘贴");

} // namespace

PasteAutomationGate::PasteAutomationGate(PasteService& service, PasteAutomationWindows& windows,
                                         Preferences& defaults, Host host, QObject* parent)
    : QObject(parent), service_(service), windows_(windows), defaults_(defaults),
      host_(std::move(host)),
      mode_(pasteDestinationModeFromStored(defaults.string(QLatin1String(kDestinationModeKey)))) {}

// A choice never stored counts as not suppressed, so the policy is told that it may prompt.
bool PasteAutomationGate::promptSuppressed() const {
  return defaults_.boolean(QLatin1String(kPromptSuppressedKey)).value_or(false);
}

void PasteAutomationGate::setPromptSuppressed(bool suppressed) {
  defaults_.set(QLatin1String(kPromptSuppressedKey), suppressed);
}

void PasteAutomationGate::setPasteDestinationMode(PasteDestinationMode mode) {
  // Choosing the application again brings the prompt back, even without a change.
  if (mode == PasteDestinationMode::ActiveApplication) setPromptSuppressed(false);
  if (mode == mode_) return;
  mode_ = mode;
  defaults_.set(QLatin1String(kDestinationModeKey), toRaw(mode));
}

bool PasteAutomationGate::guardPasteAllowed() {
  if (!host_.lockArmed()) return true;
  host_.showLockedToast();
  return false;
}

// Asks the service for the permission at each call instead of remembering it, so a grant given
// between two pastes needs no notification here.
QuickPasteAutomationDecision PasteAutomationGate::resolveDecision() const {
  return QuickPasteAutomationPolicy::decision(service_.mayPostEvents(), !promptSuppressed(), mode_);
}

QuickPasteAutomationResult PasteAutomationGate::pasteItem(const ClipboardItem& item,
                                                          PasteFormat format) {
  // No caller pastes while locked, whichever road it came by.
  if (!guardPasteAllowed()) return QuickPasteAutomationResult::Failed;
  // Read before any window is shown and captured by value below, so a paste resumed after a grant
  // still goes to the target of the original request.
  const std::optional<RunningApplication> target = host_.pasteTarget();
  switch (resolveDecision()) {
  case QuickPasteAutomationDecision::Paste:
    // Pasted means that the pasteboard was written and the keystroke scheduled; whether the key
    // was posted is known only when the service emits keystrokeFinished.
    return service_.paste(item, target, format) ? QuickPasteAutomationResult::Pasted
                                                : QuickPasteAutomationResult::Failed;
  case QuickPasteAutomationDecision::Prompt: {
    QPointer<PasteAutomationGate> self(this);
    presentPrompt(
        target,
        [self, item, target, format] {
          return self && bool(self->service_.paste(item, target, format));
        },
        [self, item, target, format] {
          // The target comes forward only after a successful copy; a failure returns false, which
          // makes performPendingCopyAction show the file-not-found banner.
          if (!self || !self->service_.copy(item, format)) return false;
          self->activateTarget(target);
          return true;
        });
    return QuickPasteAutomationResult::AwaitingPermission;
  }
  case QuickPasteAutomationDecision::CopyOnly:
    return copyForManualPaste(item, format);
  }
  return QuickPasteAutomationResult::Failed;
}

QuickPasteAutomationResult PasteAutomationGate::copyForManualPaste(const ClipboardItem& item,
                                                                   PasteFormat format) {
  if (!service_.copy(item, format)) return QuickPasteAutomationResult::Failed;
  host_.showConfirmation(kCopiedText);
  return QuickPasteAutomationResult::Copied;
}

// True only when a keystroke was scheduled at once. The prompt and copy-only roads return false,
// even if a pending action pastes later.
bool PasteAutomationGate::pasteCurrentClipboard(const std::optional<RunningApplication>& target) {
  if (!guardPasteAllowed()) return false;
  switch (resolveDecision()) {
  case QuickPasteAutomationDecision::Paste:
    service_.pasteCurrentClipboard(target);
    return true;
  case QuickPasteAutomationDecision::Prompt: {
    QPointer<PasteAutomationGate> self(this);
    presentPrompt(
        target,
        [self, target] {
          if (!self) return false;
          self->service_.pasteCurrentClipboard(target);
          return true;
        },
        [self, target] {
          // The content is already on the clipboard, so the copy choice has nothing to write: it
          // brings the target forward and reports success.
          if (!self) return false;
          self->activateTarget(target);
          return true;
        });
    return false;
  }
  case QuickPasteAutomationDecision::CopyOnly:
    host_.showToast(kPasteByHandText);
    return false;
  }
  return false;
}

void PasteAutomationGate::presentPrompt(const std::optional<RunningApplication>& target,
                                        Action paste, Action copy) {
  // Old windows are closed before the new pair is stored: should closing one run its cancel
  // callback, that clears the old pair and not the new one.
  windows_.closePrompt();
  windows_.closeGuide();
  pendingPaste_ = std::move(paste);
  pendingCopy_ = std::move(copy);
  QPointer<PasteAutomationGate> self(this);
  PasteAutomationPromptCallbacks callbacks;
  callbacks.onEnable = [self, target](bool dontAsk) {
    if (!self) return;
    // The "do not ask again" choice travels through the guide and is stored only in
    // authorizationGranted, so giving up on the guide leaves the prompt enabled.
    self->setPromptSuppressed(false);
    self->presentGuideForPendingPaste(target, dontAsk);
  };
  callbacks.onCopy = [self](bool dontAsk) {
    if (!self) return;
    self->setPromptSuppressed(dontAsk);
    // Not asking again also switches to Clipboard mode. Choosing ActiveApplication later undoes
    // both, since setPasteDestinationMode then clears the suppression as well.
    if (dontAsk) self->setPasteDestinationMode(PasteDestinationMode::Clipboard);
    if (self->performPendingCopyAction()) self->host_.showConfirmation(kCopiedText);
  };
  callbacks.onRestart = [self] {
    if (self) self->host_.restartApplication();
  };
  callbacks.onCancel = [self, target](bool dontAsk) {
    if (!self) return;
    // Cancelling with "do not ask again" still copies, since Clipboard mode is what the user has
    // now settled on; a plain cancel drops both pending actions. Either way the target gets the
    // front back.
    if (dontAsk) {
      self->setPasteDestinationMode(PasteDestinationMode::Clipboard);
      self->setPromptSuppressed(false);
      if (self->performPendingCopyAction()) self->host_.showConfirmation(kCopiedText);
    } else {
      self->clearPending();
    }
    self->activateTarget(target);
  };
  callbacks.onClosed = [] {};
  windows_.showPrompt(host_.targetName(target), std::move(callbacks));
}

// The pending pair stays stored while the guide is open; a grant runs its paste, and cancelling
// drops both actions.
void PasteAutomationGate::presentGuideForPendingPaste(
    const std::optional<RunningApplication>& target, bool suppressAfterGrant) {
  windows_.closeGuide();
  QPointer<PasteAutomationGate> self(this);
  PasteAutomationGuideCallbacks callbacks;
  callbacks.onOpenSystemSettings = [self, suppressAfterGrant] {
    if (self) self->openSystemSettings(true, suppressAfterGrant);
  };
  callbacks.onRestart = [self] {
    if (self) self->host_.restartApplication();
  };
  callbacks.onCancel = [self, target] {
    if (!self) return;
    self->clearPending();
    self->activateTarget(target);
  };
  callbacks.onClosed = [] {};
  windows_.showGuide(std::move(callbacks));
}

void PasteAutomationGate::requestPermission() {
  if (service_.mayPostEvents()) {
    windows_.dismissGuideAssistant();
    return;
  }
  windows_.closeGuide();
  QPointer<PasteAutomationGate> self(this);
  PasteAutomationGuideCallbacks callbacks;
  callbacks.onOpenSystemSettings = [self] {
    // Asked for outside a paste, so the grant resumes no pending action and leaves the prompt
    // unsuppressed.
    if (self) self->openSystemSettings(false, false);
  };
  callbacks.onRestart = [self] {
    if (self) self->host_.restartApplication();
  };
  callbacks.onCancel = [] {};
  callbacks.onClosed = [] {};
  windows_.showGuide(std::move(callbacks));
}

void PasteAutomationGate::openSystemSettings(bool resume, bool suppressAfterGrant) {
  // The permission may have been granted while the guide was open; then the grant is handled at
  // once, without the assistant.
  if (service_.mayPostEvents()) {
    authorizationGranted(resume, suppressAfterGrant);
    return;
  }
  QPointer<PasteAutomationGate> self(this);
  windows_.presentGuideAssistant([self] { return self && self->service_.mayPostEvents(); },
                                 [self, resume, suppressAfterGrant] {
                                   if (self) self->authorizationGranted(resume, suppressAfterGrant);
                                 });
}

void PasteAutomationGate::authorizationGranted(bool resume, bool suppressAfterGrant) {
  setPromptSuppressed(suppressAfterGrant);
  windows_.dismissGuideAssistant();
  host_.showConfirmation(kGrantedText);
  // The paste runs last, once the choice is stored and the assistant has been told to close.
  if (resume) performPendingPasteAction();
}

void PasteAutomationGate::performPendingPasteAction() {
  if (!pendingPaste_) return;
  // Moved out and cleared before the call, so the action cannot run twice, and a new pair stored
  // while it runs is not wiped afterwards. clearPending is still needed: a moved-from
  // std::function is not guaranteed to be empty, and the copy action must go too.
  Action action = std::move(pendingPaste_);
  clearPending();
  if (!action()) host_.showFileNotFoundBanner();
}

bool PasteAutomationGate::performPendingCopyAction() {
  // With nothing pending this returns false without a banner; the banner is for an action that ran
  // and failed.
  if (!pendingCopy_) return false;
  Action action = std::move(pendingCopy_);
  clearPending();
  const bool ok = action();
  if (!ok) host_.showFileNotFoundBanner();
  return ok;
}

void PasteAutomationGate::clearPending() {
  pendingPaste_ = nullptr;
  pendingCopy_ = nullptr;
}

void PasteAutomationGate::activateTarget(const std::optional<RunningApplication>& target) {
  if (target) host_.activate(*target);
}

} // namespace olvu
