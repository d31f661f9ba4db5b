/*
 * Gives each grid entry an id, whichever alternative its variant holds, and picks the id the
 * grid's leading edge scrolls to.
 */
#include "quickpaste/panel/quick_paste_card_entry.h"

namespace olvu {

QUuid QuickPasteCardEntry::id() const {
  if (const auto* item = std::get_if<QuickPasteItemSnapshot>(&value)) return item->id;
  if (const auto* gap = std::get_if<Gap>(&value)) return gap->id;
  // Only PermissionPrompt is left here. It carries no id, so it takes the fixed one.
  return QuickPasteCardGridLeadingScrollPolicy::permissionPromptEntryID();
}

QUuid QuickPasteCardGridLeadingScrollPolicy::permissionPromptEntryID() {
  // Parsed once, on the first call, then returned as a copy.
  static const QUuid id(QStringLiteral("00000000-0000-0000-0000-000000000101"));
  return id;
}

std::optional<QUuid>
QuickPasteCardGridLeadingScrollPolicy::targetID(const QList<QUuid>& renderedEntryIDs,
                                                const QList<QUuid>& displayedItemIDs) {
  if (!renderedEntryIDs.isEmpty()) return renderedEntryIDs.first();
  if (!displayedItemIDs.isEmpty()) return displayedItemIDs.first();
  return std::nullopt;
}

} // namespace olvu
