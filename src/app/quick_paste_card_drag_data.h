#pragma once

#include "model/quick_paste_item_snapshot.h"

class QMimeData;

namespace olvu {

class AppModel;

// What a card dragged out of a grid carries, from its stored item looked up afresh (without
// its payloads): an image gives its PNG copy's URI and bytes once the copy is written;
// otherwise its bytes are read from the store when the drop target asks, and the copy's
// writing starts then, for the next drag. GUI thread, at the start of a drag.
QMimeData* quickPasteCardDragMimeData(AppModel& model, const QuickPasteItemSnapshot& card);

} // namespace olvu
