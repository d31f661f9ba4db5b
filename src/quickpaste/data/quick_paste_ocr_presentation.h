#pragma once

#include "model/clipboard_item.h"

#include <QObject>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace olvu {

struct QuickPastePanelFlowContext;
class QuickPastePanelFlows;

// What the OCR result panel shows and where it opens: a screenshot's text above the
// QuickPaste panel (which then goes down without giving focus back), or an item's stored
// text above its card (the panel stays). Every presentation replaces the previous one.
// GUI thread.
class QuickPasteOCRPresentation final : public QObject {
  Q_OBJECT
public:
  struct Hooks {
    // The panel texts in the interface language: title, empty-state title.
    std::function<QString(const QString& text)> localized;
    // The frame of the card showing the item on the screen, placed by the panel's frame as it is
    // now.
    std::function<std::optional<QRectF>(const QUuid& itemID, const QRectF& panelFrame)> cardFrame;
    // The display whose frame holds the pointer, else the primary one.
    std::function<std::optional<QRectF>()> pointerDisplayVisibleFrame;
  };

  QuickPasteOCRPresentation(QuickPastePanelFlowContext& context, QuickPastePanelFlows& flows,
                            Hooks hooks, QObject* parent = nullptr);

  void showOCRResultPanelForScreenshotCapture(const QString& text);
  // The same panel while the screenshot's text is still being read: it says so.
  void showOCRProgressPanelForScreenshotCapture();
  // Nothing for an item without OCR text.
  void showOCRResultForItem(const ClipboardItem& item);

private:
  std::optional<QRectF> presentationVisibleFrame() const;
  void presentForScreenshotCapture(const QString& text, const QString& emptyStateTitle);
  void present(const QString& text, const QRectF& frame,
               const QString& emptyStateTitle = QString());

  QuickPastePanelFlowContext& context_;
  QuickPastePanelFlows& flows_;
  Hooks hooks_;
};

} // namespace olvu
