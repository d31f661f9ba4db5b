/*
 * Connects the cards to the running model: search state, paging, image prewarming and card frames.
 * Search answers are not cached here but read from the model again at each call, and both go
 * through isClipboardSearchMode, so they agree on which mode is active. Paging and thumbnails may
 * be missing, and requests to them then do nothing.
 */
#include "app/quick_paste_card_grid_source.h"

#include "app/app_model.h"
#include "app/quick_paste_data_feature.h"
#include "foundation/preferences.h"
#include "quickpaste/cards/quick_paste_card_grid.h"
#include "quickpaste/cards/quick_paste_card_grid_rules.h"
#include "quickpaste/commands/quick_paste_card_frames.h"
#include "quickpaste/data/quick_paste_state.h"
#include "quickpaste/data/quick_paste_thumbnails.h"
#include "quickpaste/panel/quick_paste_permission_prompt_presentation.h"

namespace olvu {

AppQuickPasteCardSource::AppQuickPasteCardSource(AppModel& model) : model_(model) {}

void AppQuickPasteCardSource::loadMoreForItem(const QUuid& itemID) {
  if (QuickPastePaging* paging = model_.quickPasteData().paging())
    paging->loadMoreQuickPasteItemsIfNeeded(itemID);
}

void AppQuickPasteCardSource::loadMoreForMetrics(const QuickPasteCardGridScrollMetrics& metrics,
                                                 double trailingPreloadDistance) {
  if (QuickPastePaging* paging = model_.quickPasteData().paging())
    paging->loadMoreQuickPasteItemsIfNeeded(metrics, trailingPreloadDistance);
}

// The card's bytes are read off the GUI thread; a card scrolled past by the time they arrive
// has no copy made.
void AppQuickPasteCardSource::prewarmImage(const QuickPasteItemSnapshot& card) {
  // The check is a question for later, not answered now, so the lambda keeps its own grid pointer
  // and item id instead of a reference to the card.
  if (QuickPasteThumbnails* thumbnails = model_.quickPasteData().thumbnails())
    thumbnails->prewarmImageCopy(
        card, [grid = grid_, id = card.id] { return grid && grid->isInView(id); });
}

bool AppQuickPasteCardSource::isClipboardSearchMode() const {
  return model_.quickPasteData().panelFlowState().quickPasteSearchMode() ==
         QuickPasteSearchMode::Clipboard;
}

QString AppQuickPasteCardSource::searchText() const {
  return quickPasteCardSearchText(isClipboardSearchMode(),
                                  model_.quickPaste().quickPasteCurrentQuery());
}

bool AppQuickPasteCardSource::showsEmptySearchState() const {
  const QuickPasteState& state = model_.quickPaste();
  // The loading flag goes in beside the empty list because a list can be empty merely because its
  // results are still on the way.
  return quickPasteCardShowsEmptySearch(isClipboardSearchMode(), state.quickPasteCurrentQuery(),
                                        state.displayedItems().isEmpty(),
                                        state.quickPasteIsLoading());
}

bool AppQuickPasteCardSource::isKeyRepeating() const {
  return model_.quickPaste().isKeyRepeating();
}

// X11 asks no permission of Olvu's pastes: both count as granted, so the card lists nothing
// and stays away.
std::optional<QList<QuickPastePermissionPromptPermission>>
AppQuickPasteCardSource::permissionPrompt() const {
  // The dismissal date and the time are read afresh at each call, the time from the model's clock
  // rather than from the system directly.
  return QuickPastePermissionPromptPresentation::missingPermissionsToShow(
      QuickPastePermissionPromptStatus{.accessibilityGranted = true,
                                       .screenRecordingGranted = true},
      model_.defaults().date(QString::fromLatin1(kPermissionPromptDismissedKey)),
      model_.clock().now());
}

void AppQuickPasteCardSource::updateCardFrame(const QUuid& itemID, const QRectF& windowFrame) {
  // A frame is filed under its item's id, the same key removeCardFrame must be given to drop it
  // again.
  model_.quickPasteData().cardFrames().update(itemID, windowFrame);
}

void AppQuickPasteCardSource::removeCardFrame(const QUuid& itemID) {
  model_.quickPasteData().cardFrames().remove(itemID);
}

} // namespace olvu
