#include "quickpaste/data/quick_paste_pinning.h"

#include "capture/raster_image_encoding.h"
#include "quickpaste/data/quick_paste_image_preview_panel_controller.h"
#include "quickpaste/data/quick_paste_item_downloads.h"
#include "quickpaste/data/quick_paste_panel_controller.h"
#include "quickpaste/data/quick_paste_panel_flow_context.h"
#include "quickpaste/data/quick_paste_panel_neighbours.h"

#include <QMimeDatabase>

namespace olvu {

namespace {

const QString kPinReason = QStringLiteral("quickpaste-pin-item");

} // namespace

QuickPastePinning::QuickPastePinning(QuickPastePanelFlowContext& context, Hooks hooks,
                                     QObject* parent)
    : QObject(parent), context_(context), hooks_(std::move(hooks)) {}

bool QuickPastePinning::usesCustomImagePreview(const ClipboardItem& item) const {
  if (item.contentType() == ClipboardContentType::File) {
    const std::optional<QUrl> url = item.resolvedStoredFileURL();
    if (!url || !url->isLocalFile()) return false;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(url->toLocalFile());
    if (!type.name().startsWith(QLatin1String("image/"))) return false;
  }
  return hooks_.previewImage && hooks_.previewImage(item).has_value();
}

bool QuickPastePinning::mayPinOnScreen(ClipboardContentType type) {
  return type == ClipboardContentType::Image || type == ClipboardContentType::Text ||
         type == ClipboardContentType::Link;
}

QSize QuickPastePinning::pixelSize(const QImage& image) {
  return QSize(std::max(image.width(), 1), std::max(image.height(), 1));
}

std::optional<QRectF>
QuickPastePinning::startFrame(const std::optional<QRectF>& preferredFrame) const {
  if (preferredFrame) return preferredFrame;
  if (QuickPastePanelController* panel = context_.panel ? context_.panel() : nullptr)
    return panel->frame();
  return std::nullopt;
}

void QuickPastePinning::pinQuickPasteItem(const ClipboardItem& item,
                                          const std::optional<QRectF>& preferredFrame) {
  if (usesCustomImagePreview(item)) {
    pinQuickPasteImage(item, preferredFrame);
    return;
  }
  const ClipboardContentType type = item.contentType();
  if (type != ClipboardContentType::Text && type != ClipboardContentType::Link) return;
  context_.neighbours.pinItem(item, startFrame(preferredFrame));
  if (hooks_.hidePanel) hooks_.hidePanel(kPinReason);
}

void QuickPastePinning::pinQuickPasteImage(const ClipboardItem& item,
                                           const std::optional<QRectF>& preferredFrame) {
  const std::optional<QImage> image =
      hooks_.previewImage ? hooks_.previewImage(item) : std::nullopt;
  if (!image) {
    if (hooks_.showPinFailed) hooks_.showPinFailed();
    return;
  }
  std::optional<PinnedImageDownloadPayload> payload;
  if (const Expected<QByteArray> bytes =
          QuickPasteItemDownloads::imageDataForDownload(*image, item))
    payload = PinnedImageDownloadPayload{*bytes,
                                         QuickPasteItemDownloads::suggestedDownloadFileName(item)};
  context_.neighbours.pinImage(*image, pixelSize(*image),
                               RasterImageEncoding::pngData(*image).value_or(QByteArray()),
                               startFrame(preferredFrame), payload);
  if (hooks_.hidePanel) hooks_.hidePanel(kPinReason);
}

void QuickPastePinning::beginQuickPasteCardExternalDrag() {
  QuickPastePanelController* panel = context_.panel ? context_.panel() : nullptr;
  if (panel && !panel->levelBeforeCardExternalDrag()) {
    panel->setLevelBeforeCardExternalDrag(panel->level());
    panel->setLevel(QuickPasteWindowLevel::Floating);
  }
  dragFollowUp_.cancel();
  dragFollowUp_ = DelayedCall::schedule(context_.clock, this, kDragOrderOutDelay, [this] {
    if (QuickPasteImagePreviewPanelController* preview =
            context_.imagePreview ? context_.imagePreview() : nullptr)
      preview->hide();
    QuickPastePanelController* panel = context_.panel ? context_.panel() : nullptr;
    // The drag may have ended meanwhile: the card view then restored and cleared the level.
    if (!panel || !panel->levelBeforeCardExternalDrag() || !panel->isVisible()) return;
    panel->orderOut();
    panel->removeKeyMonitor();
    panel->removeMouseMonitors();
  });
}

} // namespace olvu
