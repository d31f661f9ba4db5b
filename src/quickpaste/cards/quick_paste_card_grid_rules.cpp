/*
 * Holds decisions about search and preview as functions of their arguments alone, so they can be
 * checked without a grid or a panel.
 */
#include "quickpaste/cards/quick_paste_card_grid_rules.h"

namespace olvu {

QString quickPasteCardSearchText(bool clipboardSearchMode, const QString& committedQuery) {
  // A query of blanks trims to an empty string, the same result as in the other search modes.
  return clipboardSearchMode ? committedQuery.trimmed() : QString();
}

bool quickPasteCardShowsEmptySearch(bool clipboardSearchMode, const QString& committedQuery,
                                    bool noCards, bool loading) {
  return clipboardSearchMode && !committedQuery.trimmed().isEmpty() && noCards && !loading;
}

std::optional<QuickPasteItemSnapshot>
quickPasteQuickLookFollowCard(bool previewUp, qint64 selectedIndex,
                              const QList<QuickPasteItemSnapshot>& cards,
                              const std::optional<QUuid>& previewedItemID) {
  // The range check comes before the list is read, so -1 or a selection past the end of the list
  // gives no card.
  if (!previewUp || selectedIndex < 0 || selectedIndex >= cards.size()) return std::nullopt;
  const QuickPasteItemSnapshot& card = cards[selectedIndex];
  // With nothing previewed the optional is empty and equals no card's id, so the selected file
  // card is returned.
  if (card.contentType != ClipboardContentType::File || !card.resolvedFilePath ||
      previewedItemID == card.id)
    return std::nullopt;
  return card;
}

} // namespace olvu
