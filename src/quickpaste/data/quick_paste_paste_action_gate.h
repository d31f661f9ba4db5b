#pragma once

#include <QUuid>

#include <optional>

namespace olvu {

// Lets one paste through per presentation of the QuickPaste panel: the first item that
// consumes the gate holds it until it releases it (a failed paste) or the panel is shown
// again (a new gate).
struct QuickPastePasteActionGate {
  std::optional<QUuid> consumedItemID;

  bool consume(const QUuid& itemID) {
    if (consumedItemID) return false;
    consumedItemID = itemID;
    return true;
  }
  void release(const QUuid& itemID) {
    if (consumedItemID == itemID) consumedItemID.reset();
  }
  bool operator==(const QuickPastePasteActionGate&) const = default;
};

} // namespace olvu
