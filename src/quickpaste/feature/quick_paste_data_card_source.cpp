/*
 * Answers the card grid's questions by passing them to the data feature, the panel's state and the
 * app context; it holds no cards itself. Paging and thumbnails are asked for at each call, since
 * the data feature makes them when a store is attached and drops them at shutdown. Without them a
 * request to load or prewarm does nothing.
 */
#include "quickpaste/feature/quick_paste_data_card_source.h"

#include "foundation/clock.h"
#include "foundation/preferences.h"
#include "lifecycle/app_context.h"
#include "quickpaste/cards/quick_paste_card_grid.h"
#include "quickpaste/cards/quick_paste_card_grid_rules.h"
#include "quickpaste/commands/quick_paste_card_frames.h"
#include "quickpaste/data/quick_paste_state.h"
#include "quickpaste/data/quick_paste_thumbnails.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "quickpaste/panel/quick_paste_permission_prompt_presentation.h"

namespace olvu {

QuickPasteDataCardSource::QuickPasteDataCardSource(AppContext& context, QuickPasteDataFeature& data,
                                                   QuickPasteState& state)
    : context_(context), data_(data), state_(state) {}

void QuickPasteDataCardSource::loadMoreForItem(const QUuid& itemID) {
  if (QuickPastePaging* paging = data_.paging()) paging->loadMoreQuickPasteItemsIfNeeded(itemID);
}

void QuickPasteDataCardSource::loadMoreForMetrics(const QuickPasteCardGridScrollMetrics& metrics,
                                                  double trailingPreloadDistance) {
  if (QuickPastePaging* paging = data_.paging())
    paging->loadMoreQuickPasteItemsIfNeeded(metrics, trailingPreloadDistance);
}

// The card's bytes are read off the GUI thread; a card scrolled past by the time they arrive
// has no copy made.
void QuickPasteDataCardSource::prewarmImage(const QuickPasteItemSnapshot& card) {
  // The check runs later, so it holds a QPointer copy and the card's id rather than this object or
  // the card. A grid destroyed meanwhile, or not yet given to setGrid(), counts as out of view.
  if (QuickPasteThumbnails* thumbnails = data_.thumbnails())
    thumbnails->prewarmImageCopy(
        card, [grid = grid_, id = card.id] { return grid && grid->isInView(id); });
}

bool QuickPasteDataCardSource::isClipboardSearchMode() const {
  return data_.panelFlowState().quickPasteSearchMode() == QuickPasteSearchMode::Clipboard;
}

// The search mode goes in with the query, so the rule can tell a clipboard search from a query
// typed in another mode.
QString QuickPasteDataCardSource::searchText() const {
  return quickPasteCardSearchText(isClipboardSearchMode(), state_.quickPasteCurrentQuery());
}

bool QuickPasteDataCardSource::showsEmptySearchState() const {
  const QuickPasteState& state = state_;
  // Loading is passed along with the empty list, because a list can be empty simply as its first
  // page is still on the way.
  return quickPasteCardShowsEmptySearch(isClipboardSearchMode(), state.quickPasteCurrentQuery(),
                                        state.displayedItems().isEmpty(),
                                        state.quickPasteIsLoading());
}

bool QuickPasteDataCardSource::isKeyRepeating() const {
  return state_.isKeyRepeating();
}

// X11 asks no permission of Olvu's pastes: both count as granted, so the card lists nothing
// and stays away.
std::optional<QList<QuickPastePermissionPromptPermission>>
QuickPasteDataCardSource::permissionPrompt() const {
  // The stored dismissal day and the clock are still handed over, so the shared rule decides here
  // as it would with a permission not granted.
  return QuickPastePermissionPromptPresentation::missingPermissionsToShow(
      QuickPastePermissionPromptStatus{.accessibilityGranted = true,
                                       .screenRecordingGranted = true},
      context_.defaults().date(QString::fromLatin1(kPermissionPromptDismissedKey)),
      context_.clock().now());
}

void QuickPasteDataCardSource::updateCardFrame(const QUuid& itemID, const QRectF& windowFrame) {
  data_.cardFrames().update(itemID, windowFrame);
}

void QuickPasteDataCardSource::removeCardFrame(const QUuid& itemID) {
  data_.cardFrames().remove(itemID);
}

} // namespace olvu
