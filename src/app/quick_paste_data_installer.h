#pragma once

namespace olvu {

class AppModel;
class QuickPasteDataFeature;

// Hands the QuickPaste data feature what the context does not offer, over the running model:
// the card list's state, the write gate, the image copies, the applications' icons, the
// history's stack and usage order, the panel's siblings and messages, the OCR flows and the
// save dialog. Before the store is attached.
void installQuickPasteData(QuickPasteDataFeature& feature, AppModel& model);

} // namespace olvu
