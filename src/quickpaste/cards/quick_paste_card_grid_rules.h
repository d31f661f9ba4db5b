#pragma once

#include "model/quick_paste_item_snapshot.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace olvu {

// The query the cards mark as what filtered them: the committed clipboard search, trimmed;
// none in the other search modes.
QString quickPasteCardSearchText(bool clipboardSearchMode, const QString& committedQuery);

// A committed clipboard search found nothing (and none is loading): the grid says so.
bool quickPasteCardShowsEmptySearch(bool clipboardSearchMode, const QString& committedQuery,
                                    bool noCards, bool loading);

// The desktop's preview up (and not on its way down) follows the selection: the selected
// card, when it is a file card with a path other than the one previewed, is the next to
// show; none otherwise.
std::optional<QuickPasteItemSnapshot>
quickPasteQuickLookFollowCard(bool previewUp, qint64 selectedIndex,
                              const QList<QuickPasteItemSnapshot>& cards,
                              const std::optional<QUuid>& previewedItemID);

} // namespace olvu
