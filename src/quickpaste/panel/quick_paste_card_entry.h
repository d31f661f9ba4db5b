#pragma once

#include "model/quick_paste_item_snapshot.h"

#include <QList>
#include <QUuid>

#include <optional>
#include <variant>

namespace olvu {

// One entry of the card grid: a card, the empty slot a removed card leaves until the entries
// are rebuilt, or the permission card. Each has a stable id for diffing, selection and
// scrolling.
struct QuickPasteCardEntry {
  struct Gap {
    QUuid id;
  };
  struct PermissionPrompt {};
  std::variant<QuickPasteItemSnapshot, Gap, PermissionPrompt> value;

  QUuid id() const;
};

namespace QuickPasteCardGridLeadingScrollPolicy {
// The permission card's fixed id: it is the same card whenever it shows.
QUuid permissionPromptEntryID();
// The entry the grid scrolls to at its leading edge: the first rendered entry (even the
// permission card or a gap), else the first displayed item, else none.
std::optional<QUuid> targetID(const QList<QUuid>& renderedEntryIDs,
                              const QList<QUuid>& displayedItemIDs);
} // namespace QuickPasteCardGridLeadingScrollPolicy

} // namespace olvu
