#pragma once

#include "model/quick_paste_item_snapshot.h"

class QMimeData;

namespace olvu {

class AppModel;

// What a card dragged out of a grid carries, from its stored item read afresh: an image's
// bytes are read from the store for the drag (a list fetch leaves them out) and its PNG file's
// URI rides beside them once the file is written (its writing starts here otherwise, for the
// next drag). GUI thread, at the start of a drag.
QMimeData* quickPasteCardDragMimeData(AppModel& model, const QuickPasteItemSnapshot& card);

} // namespace olvu
