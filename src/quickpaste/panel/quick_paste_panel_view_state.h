#pragma once

#include "quickpaste/data/quick_paste_panel_row_mode.h"
#include "quickpaste/panel/quick_paste_toolbar_tooltip.h"
#include "ui/quick_paste_status_toast.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <optional>

namespace olvu {

// The view state the panel's layers share, and the geometry that follows from it. One
// object per panel view; the layers read it, the panel's reactions write it.
struct QuickPastePanelViewState {
  QuickPastePanelRowMode rowMode = QuickPastePanelRowMode::Single;
  double panelWidth = 1320;
  bool recentApplicationsStripSpaceReserved = false;
  std::optional<double> inlineResultsReservedHeight; // present while the results show
  bool lockArmed = false;
  bool interactionLocked = false;
  bool showsQuitConfirmation = false;
  bool showsProtectedDeletionConfirmation = false;
  bool showsCategoryEditor = false;
  bool showsCategoryDeletion = false;
  bool showsLaunchAtLoginPrompt = false;
  // How often the invitation was shown, this showing counted: its dismiss button's title.
  int launchAtLoginPromptCount = 1;
  // The link shown as a QR code; none when the QR card is closed. The content stays sharp
  // behind its faint backdrop.
  std::optional<QUrl> qrCodeURL;
  // The status toast as presented (QuickPasteStatusToast::presented), none when not drawn.
  std::optional<QuickPasteStatusToastContent> statusToast;
  // The file-not-found banner's text (a paste whose file is gone), none when not shown.
  std::optional<QString> fileNotFoundBanner;
  // The tooltip of the toolbar button the pointer rests on; none when no tool is hovered.
  std::optional<QuickPasteToolbarTooltipState> toolbarTooltip;
  // The lock card's attempt: its button is disabled while one runs; the last failure's text.
  bool unlockInProgress = false;
  QString unlockErrorMessage;

  // A modal overlay is up: the content takes no clicks and is drawn dimmed and blurred.
  bool mainPanelOverlayIsVisible() const;
  // A link of the history is history too: the QR card is never shown behind the lock.
  bool showsQRCode() const { return qrCodeURL.has_value() && !lockArmed; }
  // The lock card, unless a confirmation covers it: a confirmation card is glass that lets
  // what lies beneath show through, and two cards' texts over each other read as neither.
  // The quit card (or the deletion card) is the one the user acts on; the lock stays armed.
  bool showsLockCard() const {
    return lockArmed && !showsQuitConfirmation && !showsProtectedDeletionConfirmation;
  }
  bool contentTakesClicks() const { return !interactionLocked && !mainPanelOverlayIsVisible(); }

  double windowHeight() const;
  // Rectangles in the view's coordinates (top-left origin).
  QRectF chromeRect() const;
  QRectF topBarRect() const;
  QRectF cardGridRect() const;
  // The lock card's vertical centre, over the cards just below the top bar.
  double lockCardCenterY() const;
};

// The overlay layers, back to front, with the stacking values they are drawn by.
enum class QuickPastePanelLayer {
  Chrome = 0,
  CategoryEditor = 20,
  CategoryDeletion = 20,
  LaunchAtLoginPrompt = 20,
  LinkQRCodeBackdrop = 55,
  LinkQRCode = 56,
  FileNotFoundToast = 1000,
  StatusToast = 1001,
  ToolbarTooltip = 1002,
  RecentApplicationsStrip = 1002,
  InlineSearchResults = 1003,
  LockOverlay = 1200,
  LockedStatusToast = 1202,
  ProtectedDeletionConfirmation = 1304,
  QuitConfirmation = 1305,
};

} // namespace olvu
