/*
 * Pins a clipboard item in two steps: one decodes and encodes its picture, the other lands the
 * result as an image window, an item window or a failure banner, and hides the panel once the item
 * is dealt with. Both public pin calls share this path and differ in whether text may stand in for
 * a missing picture. With a pool the first step runs on a worker; without one both run back to
 * back inside the call. The drag code works apart from this: it lowers the panel's level at once
 * and orders the panel out after a delay, taking the saved level as the sign that the drag still
 * lasts.
 */
#include "quickpaste/data/quick_paste_pinning.h"

#include "capture/raster_image_encoding.h"
#include "foundation/worker_pool.h"
#include "quickpaste/data/quick_paste_image_preview_panel_controller.h"
#include "quickpaste/data/quick_paste_item_downloads.h"
#include "quickpaste/data/quick_paste_panel_controller.h"
#include "quickpaste/data/quick_paste_panel_flow_context.h"

#include <QMimeDatabase>

namespace olvu {

namespace {

const QString kPinReason = QStringLiteral("quickpaste-pin-item");

// What a pinned picture's window is built from, made off the GUI thread.
struct PreparedPinImage {
  QImage image;
  QByteArray png;
  std::optional<PinnedImageDownloadPayload> payload;
};

// Items that are not files pass, so text and links reach the decoder too and become image windows
// if it yields a picture. For files the default match mode may read the content, unlike the name
// check in mayPinOnScreen, so this belongs in the worker step.
bool mayPreviewAsImage(const ClipboardItem& item) {
  if (item.contentType() != ClipboardContentType::File) return true;
  const std::optional<QUrl> url = item.resolvedStoredFileURL();
  if (!url || !url->isLocalFile()) return false;
  return QMimeDatabase()
      .mimeTypeForFile(url->toLocalFile())
      .name()
      .startsWith(QLatin1String("image/"));
}

// The picture decoded once, its PNG and the bytes its window offers for saving.
std::optional<PreparedPinImage>
prepared(const std::function<std::optional<QImage>(const ClipboardItem&)>& decode,
         const ClipboardItem& item) {
  std::optional<QImage> image = decode ? decode(item) : std::nullopt;
  if (!image) return std::nullopt;
  // Only a failed decode stops the pin. A failed PNG encoding leaves empty bytes, and failed
  // download data leaves the payload none.
  PreparedPinImage out{*image, RasterImageEncoding::pngData(*image).value_or(QByteArray()), {}};
  if (const Expected<QByteArray> bytes =
          QuickPasteItemDownloads::imageDataForDownload(*image, item))
    out.payload = PinnedImageDownloadPayload{
        *bytes, QuickPasteItemDownloads::suggestedDownloadFileName(item)};
  return out;
}

} // namespace

QuickPastePinning::QuickPastePinning(QuickPastePanelFlowContext& context, Hooks hooks,
                                     QObject* parent)
    : QObject(parent), context_(context), hooks_(std::move(hooks)) {}

bool QuickPastePinning::mayPinOnScreen(ClipboardContentType type,
                                       const std::optional<QString>& filePath) {
  // A file without a path is refused. By name alone "shot.png" passes and "notes.txt" does not.
  if (type == ClipboardContentType::File)
    return filePath && QMimeDatabase()
                           .mimeTypeForFile(*filePath, QMimeDatabase::MatchExtension)
                           .name()
                           .startsWith(QLatin1String("image/"));
  return type == ClipboardContentType::Image || type == ClipboardContentType::Text ||
         type == ClipboardContentType::Link;
}

QSize QuickPastePinning::pixelSize(const QImage& image) {
  // A null image has width and height 0 and so comes out as 1 x 1.
  return QSize(std::max(image.width(), 1), std::max(image.height(), 1));
}

std::optional<QRectF>
QuickPastePinning::startFrame(const std::optional<QRectF>& preferredFrame) const {
  // The caller's frame wins. The panel's frame is read when the picture lands, which is why the
  // window is made before hidePanel runs.
  if (preferredFrame) return preferredFrame;
  if (QuickPastePanelController* panel = context_.panel ? context_.panel() : nullptr)
    return panel->frame();
  return std::nullopt;
}

void QuickPastePinning::pinQuickPasteItem(const ClipboardItem& item,
                                          const std::optional<QRectF>& preferredFrame,
                                          std::function<bool()> stillWanted) {
  pin(item, preferredFrame, std::move(stillWanted), false);
}

void QuickPastePinning::pinQuickPasteImage(const ClipboardItem& item,
                                           const std::optional<QRectF>& preferredFrame,
                                           std::function<bool()> stillWanted) {
  pin(item, preferredFrame, std::move(stillWanted), true);
}

void QuickPastePinning::pin(const ClipboardItem& item, const std::optional<QRectF>& preferredFrame,
                            std::function<bool()> stillWanted, bool asImageOnly) {
  // Captures copies of the hook and the item, not `this`, so the worker touches nothing of this
  // object.
  auto prepare = [decode = hooks_.previewImage, item,
                  asImageOnly]() -> std::optional<PreparedPinImage> {
    // A file item previews as an image only when its file is an image file.
    if (!asImageOnly && !mayPreviewAsImage(item)) return std::nullopt;
    return prepared(decode, item);
  };
  auto land = [this, item, preferredFrame, stillWanted = std::move(stillWanted),
               asImageOnly](const std::optional<PreparedPinImage>& image) {
    // Asked at landing, as the wish may have lapsed during decoding; a no ends here with no
    // window, no banner and the panel left as it is.
    if (stillWanted && !stillWanted()) return;
    const bool textual = item.contentType() == ClipboardContentType::Text ||
                         item.contentType() == ClipboardContentType::Link;
    auto* pinned = context_.sibling<QuickPastePinnedWindows>();
    if (image) {
      if (pinned)
        pinned->pinImage(image->image, pixelSize(image->image), image->png,
                         startFrame(preferredFrame), image->payload);
    } else if (textual && !asImageOnly) {
      if (pinned) pinned->pinItem(item, startFrame(preferredFrame));
    } else {
      // A picture that cannot be read says so rather than doing nothing.
      if (hooks_.showPinFailed &&
          (asImageOnly || mayPinOnScreen(item.contentType(), item.filePath)))
        hooks_.showPinFailed();
      // Skips hidePanel, so the panel stays up whether or not the banner was shown.
      return;
    }
    if (hooks_.hidePanel) hooks_.hidePanel(kPinReason);
  };
  if (hooks_.pool)
    hooks_.pool->submit(std::move(prepare), this, std::move(land), WorkPriority::Interactive);
  else
    land(prepare());
}

void QuickPastePinning::beginQuickPasteCardExternalDrag() {
  QuickPastePanelController* panel = context_.panel ? context_.panel() : nullptr;
  // The level is saved only once. A second start during the same drag would otherwise save
  // Floating as the level to go back to.
  if (panel && !panel->levelBeforeCardExternalDrag()) {
    panel->setLevelBeforeCardExternalDrag(panel->level());
    panel->setLevel(QuickPasteWindowLevel::Floating);
  }
  // Two starts in quick succession leave one pending follow-up, timed from the later one.
  dragFollowUp_.cancel();
  dragFollowUp_ = DelayedCall::schedule(context_.clock, this, kDragOrderOutDelay, [this] {
    if (QuickPasteImagePreviewPanelController* preview =
            context_.imagePreview ? context_.imagePreview() : nullptr)
      preview->hide();
    // Looked up again rather than captured, since the panel may have changed during the delay.
    QuickPastePanelController* panel = context_.panel ? context_.panel() : nullptr;
    // The drag may have ended meanwhile: the card view then restored and cleared the level.
    if (!panel || !panel->levelBeforeCardExternalDrag() || !panel->isVisible()) return;
    panel->orderOut();
    panel->removeKeyMonitor();
    panel->removeMouseMonitors();
  });
}

} // namespace olvu
