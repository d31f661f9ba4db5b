#pragma once

#include "store/clipboard_item_lookup.h"

#include <QUuid>

namespace olvu {

class AppContext;
class QuickPasteState;

// The card commands' item writes, through the app's store write runner: the row is looked up
// by id when the write runs (a kept write may land in a switched store), and while it is kept
// the shown cards (`shown`) take the change.
namespace GatedItemWrites {

// Writes the attributes `edited` changed since its row was read. False when the row is gone
// or the save failed; true when kept.
bool save(AppContext& app, QuickPasteState& shown, const StoredClipboardItem& edited);
// Deletes the item's row. False when the row is gone or the save failed; true when kept.
bool remove(AppContext& app, QuickPasteState& shown, const QUuid& id);

} // namespace GatedItemWrites
} // namespace olvu
