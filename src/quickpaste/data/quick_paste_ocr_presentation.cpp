/*
 * Places and fills the OCR result panel for two sources, a screenshot just taken and a stored
 * item. Each path finds the display, asks QuickPasteOCRFrames for a size and a frame, and ends in
 * present(), which borrows the image preview's window. The screenshot path also takes down the
 * QuickPaste surfaces, after measuring them; the item path leaves the QuickPaste panel as it is.
 */
#include "quickpaste/data/quick_paste_ocr_presentation.h"

#include "quickpaste/data/ocr_result_panel_controller.h"
#include "quickpaste/data/quick_paste_fullscreen_browser_flow.h"
#include "quickpaste/data/quick_paste_image_preview_panel_controller.h"
#include "quickpaste/data/quick_paste_ocr_frames.h"
#include "quickpaste/data/quick_paste_panel_controller.h"
#include "quickpaste/data/quick_paste_panel_flow_context.h"
#include "quickpaste/data/quick_paste_panel_flow_state.h"
#include "quickpaste/data/quick_paste_panel_flows.h"

namespace olvu {

namespace {

// The texts here are keys: present() passes them through the localized hook, so they must not be
// translated before that.
const QString kTitle = QStringLiteral("OCR 识别结果");
const QString kEmptyStateTitle = QStringLiteral("未识别到文字内容");
const QString kRecognisingTitle = QStringLiteral("正在识别图片文字...");
const QString kEmptyStateSymbol = QStringLiteral("text.viewfinder");

} // namespace

// context and flows are held by reference and must outlive this object.
QuickPasteOCRPresentation::QuickPasteOCRPresentation(QuickPastePanelFlowContext& context,
                                                     QuickPastePanelFlows& flows, Hooks hooks,
                                                     QObject* parent)
    : QObject(parent), context_(context), flows_(flows), hooks_(std::move(hooks)) {}

// The QuickPaste panel's own display comes first, then the pointer's. None is a valid answer: the
// frame functions then use their fallback rectangle.
std::optional<QRectF> QuickPasteOCRPresentation::presentationVisibleFrame() const {
  QuickPastePanelController* panel = context_.panel ? context_.panel() : nullptr;
  if (panel && panel->screen()) return panel->screen()->visibleFrame;
  return hooks_.pointerDisplayVisibleFrame ? hooks_.pointerDisplayVisibleFrame() : std::nullopt;
}

void QuickPasteOCRPresentation::showOCRResultPanelForScreenshotCapture(const QString& text) {
  presentForScreenshotCapture(text, kEmptyStateTitle);
}

// The empty text is what makes the panel small and lets the recognising title show in place of a
// result.
void QuickPasteOCRPresentation::showOCRProgressPanelForScreenshotCapture() {
  presentForScreenshotCapture(QString(), kRecognisingTitle);
}

void QuickPasteOCRPresentation::presentForScreenshotCapture(const QString& text,
                                                            const QString& emptyStateTitle) {
  const std::optional<QRectF> visible = presentationVisibleFrame();
  const QSizeF size = QuickPasteOCRFrames::preferredOCRResultPanelSize(
      text, context_.flow.quickPastePanelWidth(), visible);
  // The panel's state and frame are read before anything is hidden, because the result opens above
  // the place where the panel was.
  const bool panelShown = flows_.isPanelUp();
  const std::optional<QRectF> anchor =
      panelShown ? std::optional(context_.panel()->frame()) : std::nullopt;
  flows_.fullscreenBrowser().hideQuickPasteFullscreenBrowser(false);
  auto* views = context_.sibling<QuickPastePanelViews>();
  if (views) views->hideRecentAppsDrawer(false);
  if (panelShown) {
    flows_.hideQuickPastePanel(QStringLiteral("screenshot-ocr-result"));
  } else {
    // With no panel to take down, the image preview and the system Quick Look preview are closed
    // directly.
    if (QuickPasteImagePreviewPanelController* preview =
            context_.imagePreview ? context_.imagePreview() : nullptr)
      preview->hide();
    if (views) views->hideSystemQuickLookPreview();
  }
  present(text,
          anchor ? QuickPasteOCRFrames::anchoredScreenshotFrame(size, *anchor, visible)
                 : QuickPasteOCRFrames::centeredOCRResultFrame(size, visible),
          emptyStateTitle);
}

void QuickPasteOCRPresentation::showOCRResultForItem(const ClipboardItem& item) {
  // An empty text is refused like a missing one, so the empty-state title is not used for items by
  // this guard.
  if (!item.ocrText || item.ocrText->isEmpty()) return;
  const QString& text = *item.ocrText;
  const std::optional<QRectF> visible = presentationVisibleFrame();
  const QSizeF size = QuickPasteOCRFrames::preferredOCRResultPanelSize(
      text, context_.flow.quickPastePanelWidth(), visible);
  QuickPastePanelController* panel = context_.panel ? context_.panel() : nullptr;
  // Without a panel there is no card to anchor to, so the text opens in the middle of the display.
  if (!panel) {
    present(text, QuickPasteOCRFrames::centeredOCRResultFrame(size, visible));
    return;
  }
  const QRectF bounds = panel->frame();
  // When the hook is unset or finds no card for the item, the panel's frame stands in and the text
  // opens centred over the panel.
  const QRectF anchor =
      (hooks_.cardFrame ? hooks_.cardFrame(item.id, bounds) : std::nullopt).value_or(bounds);
  // Cut before placing, since anchoredItemFrame moves a frame but does not resize it.
  const QSizeF constrained = QuickPasteOCRFrames::constrainedSize(size, bounds, visible);
  present(text, QuickPasteOCRFrames::anchoredItemFrame(constrained, anchor, bounds, visible));
}

void QuickPasteOCRPresentation::present(const QString& text, const QRectF& frame,
                                        const QString& emptyStateTitle) {
  // The recognised text shows in the preview's window: built here when it never was.
  QuickPasteImagePreviewPanelController* preview =
      context_.buildImagePreview ? context_.buildImagePreview() : nullptr;
  // Without a preview controller there is no window to show the text in, and nothing is presented.
  if (!preview) return;
  // Picture and text share one window, so the picture is put away before the text is set up.
  preview->hide();
  OCRResultPanelController& result = preview->ocrResultController();
  // Without the hook the key itself is shown.
  auto localized = [this](const QString& key) {
    return hooks_.localized ? hooks_.localized(key) : key;
  };
  // Content and frame are set before the panel is presented, so it does not come up with those of
  // the previous presentation. The new presentationID sets two presentations apart even when their
  // text is the same.
  result.configureContent(
      {.ocrText = text,
       .title = localized(kTitle),
       .emptyStateTitle = localized(emptyStateTitle.isEmpty() ? kEmptyStateTitle : emptyStateTitle),
       .emptyStateSystemImage = kEmptyStateSymbol,
       .presentationID = QUuid::createUuid()});
  result.setPanelFrame(frame);
  result.presentPanelNow();
}

} // namespace olvu
