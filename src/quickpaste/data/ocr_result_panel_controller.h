#pragma once

#include "quickpaste/data/quick_paste_window.h"

#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>

namespace olvu {

// What one presentation of the OCR result panel shows. `text` none or empty shows the empty
// state with its title and symbol; a new `presentationID` starts the view fresh.
struct OCRResultPanelContent {
  std::optional<QString> ocrText;
  QString title;
  QString emptyStateTitle;
  QString emptyStateSystemImage; // a symbol name
  QUuid presentationID;

  bool operator==(const OCRResultPanelContent&) const = default;
};

// The keyable panel showing recognised text, owned by the image preview panel. The data
// layer sets its content and frame, then presents it. GUI thread only.
class OCRResultPanelController : public QuickPasteWindow {
public:
  // The last content set; default before the first presentation.
  virtual OCRResultPanelContent currentContent() const = 0;
  // Replaces the view with a fresh one for `content` (with a close action hiding this panel)
  // and resets the panel's status toast.
  virtual void configureContent(const OCRResultPanelContent& content) = 0;
  // Fixes the panel's content size to `frame`'s size and moves it there (Olvu's space).
  virtual void setPanelFrame(const QRectF& frame) = 0;
  // Raises the panel over every other window, activates Olvu and gives the panel the keyboard.
  virtual void presentPanelNow() = 0;
  virtual void hide() = 0;
};

} // namespace olvu
