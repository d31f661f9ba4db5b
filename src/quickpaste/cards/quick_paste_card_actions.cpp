/*
 * Supplies the do-nothing defaults of the card actions, so a subclass overrides only what it
 * offers.
 */
#include "quickpaste/cards/quick_paste_card_actions.h"

namespace olvu {

bool QuickPasteCardActions::selectionBlocked(const QUuid&) const {
  return false;
}

void QuickPasteCardActions::pastePlainText(int, const QuickPasteItemSnapshot&) {}

QMenu* QuickPasteCardActions::buildMenu(const QuickPasteItemSnapshot&, qsizetype, QWidget*) {
  return nullptr;
}

QMimeData* QuickPasteCardActions::dragData(const QuickPasteItemSnapshot&) {
  return nullptr;
}

std::optional<bool> QuickPasteCardActions::itemProtection(const QUuid&) {
  // None is not the same as false, which would mean an existing item without protection.
  return std::nullopt;
}

void QuickPasteCardActions::recordAndDelete(const QUuid&, bool) {}

} // namespace olvu
