/*
 * Derives the overlay flag and the panel's geometry from the state fields on each call, with
 * nothing cached. The rectangles build on each other: the window height places the chrome, the
 * chrome places the top bar and the bar places the card grid, so a change to one moves those after
 * it.
 */
#include "quickpaste/panel/quick_paste_panel_view_state.h"

#include "quickpaste/panel/quick_paste_panel_layout.h"

namespace olvu {

using namespace QuickPastePanelLayout;

bool QuickPastePanelViewState::mainPanelOverlayIsVisible() const {
  return lockArmed || showsQuitConfirmation || showsCategoryEditor || showsCategoryDeletion ||
         showsLaunchAtLoginPrompt || showsProtectedDeletionConfirmation;
}

double QuickPastePanelViewState::windowHeight() const {
  return panelWindowHeight(rowMode, recentApplicationsStripSpaceReserved,
                           inlineResultsReservedHeight);
}

// The chrome hangs from the window's bottom edge: with a base height of 300 in a window 400 high
// it starts at y 100.
QRectF QuickPastePanelViewState::chromeRect() const {
  const double base = quickPastePanelWindowHeight(rowMode);
  return QRectF(0, windowHeight() - base, panelWidth, base);
}

QRectF QuickPastePanelViewState::topBarRect() const {
  const QRectF chrome = chromeRect();
  return QRectF(kHorizontalInset, chrome.top() + kTopSectionTopPadding,
                panelWidth - 2 * kHorizontalInset, kTopBarHeight);
}

QRectF QuickPastePanelViewState::cardGridRect() const {
  const QRectF bar = topBarRect();
  return QRectF(kHorizontalInset, bar.bottom() + kTopBarSpacing + kCardGridVerticalOffset,
                panelWidth - 2 * kHorizontalInset, cardGridHeight(rowMode));
}

double QuickPastePanelViewState::lockCardCenterY() const {
  double y = recentApplicationsStripSpaceReserved ? kRecentApplicationsStripHeight : 0;
  if (inlineResultsReservedHeight) y += *inlineResultsReservedHeight + 12 + 2;
  return y + kTopSectionTopPadding + kTopBarHeight + 10 + 34;
}

} // namespace olvu
