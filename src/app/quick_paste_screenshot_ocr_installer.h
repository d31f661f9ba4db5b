#pragma once

#include <memory>

namespace olvu {

class AppModel;
class QuickPasteScreenshotOCR;

// The OCR flows over the running model: capture ingest and its suppression, the store's main
// context, the indexing queue's recogniser, the pasteboard and the OCR result panel. Built
// when the store is attached (none before).
std::unique_ptr<QuickPasteScreenshotOCR> makeQuickPasteScreenshotOCR(AppModel& model);

} // namespace olvu
