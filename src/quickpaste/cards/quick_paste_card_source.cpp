/*
 * Gives the paging, prewarming and frame hooks bodies that do nothing, so a source overrides just
 * those it has a use for.
 */
#include "quickpaste/cards/quick_paste_card_source.h"

namespace olvu {

void QuickPasteCardSource::loadMoreForItem(const QUuid&) {}

void QuickPasteCardSource::loadMoreForMetrics(const QuickPasteCardGridScrollMetrics&, double) {}

void QuickPasteCardSource::prewarmImage(const QuickPasteItemSnapshot&) {}

void QuickPasteCardSource::updateCardFrame(const QUuid&, const QRectF&) {}

void QuickPasteCardSource::removeCardFrame(const QUuid&) {}

} // namespace olvu
