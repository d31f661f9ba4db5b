#pragma once

#include "lifecycle/settings_window_focus_recovery_trigger.h"

#include <QDateTime>
#include <QObject>
#include <QString>

Q_MOC_INCLUDE("platform/workspace.h")

namespace olvu {

struct RunningApplication;

// The app-wide happenings no single feature owns: a feature or the app announces one here and
// whoever takes part hears it, without either knowing the other. One object for the life of
// the app, on the GUI thread (`AppContext::events()`).
class AppEvents final : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;

Q_SIGNALS:
  // The start-up task ran: settings loaded, features started, warm-up scheduled.
  void startupTaskFinished();
  // Another application became frontmost (Olvu's own activations are not announced).
  void externalApplicationActivated(const olvu::RunningApplication& application,
                                    const QDateTime& at);
  // The QuickPaste panel hides for `reason`; outside clicks before `until` do not dismiss it;
  // the panel's toast; its banner (a missing file) with a localised text.
  void quickPastePanelHideRequested(const QString& reason);
  void quickPastePanelSuppressDismissRequested(const QDateTime& until);
  void quickPasteStatusToastRequested(const QString& message, bool isError);
  void quickPasteBannerRequested(const QString& message);
  // The desktop pet's feedback on a locked panel; the status menu calls it back to its place.
  void desktopPetLockFeedbackRequested();
  void desktopPetSummonRequested();
  // Every panel and window closes (the application reset).
  void allWindowsCloseRequested();
  // The panels must be built again, in the interface language now set.
  void localizedPanelsReloadRequested();
  // The settings window is being presented (the pet steps aside), or was closed.
  void settingsWindowPresentationChanged(bool presented);
  // The settings window comes back to the front after a prompt, a file dialog or a store
  // switch took the focus from it.
  void
  settingsWindowRevealRequested(olvu::SettingsWindowFocusRecoveryTrigger trigger =
                                    olvu::SettingsWindowFocusRecoveryTrigger::ModalInteraction);
  // A screen capture began (true) or ended (false): what moves on its own holds still.
  void screenCaptureLifecycleChanged(bool began);
};

} // namespace olvu
