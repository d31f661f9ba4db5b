#pragma once

#include "quickpaste/data/quick_paste_window.h"

#include <QUuid>

#include <optional>

namespace olvu {

class OCRResultPanelController;

// The image preview panel beside the QuickPaste panel. GUI thread only.
class QuickPasteImagePreviewPanelController : public QuickPasteWindow {
public:
  // The id of the item shown; none when nothing is previewed.
  virtual std::optional<QUuid> previewedItemID() const = 0;
  // Forgets the previewed item and its close action, leaves edit mode, resets the status
  // toast, hides the OCR result panel, empties the view and orders the panel out.
  virtual void hide() = 0;
  // The preview's OCR result panel, created on first use and kept.
  virtual OCRResultPanelController& ocrResultController() = 0;
};

} // namespace olvu
