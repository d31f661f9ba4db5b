/*
 * Turns recognised text into history items and panel content, reaching the store, the recogniser
 * and the pasteboard through hooks. A screen capture is ingested first; its text then comes either
 * from the stored item or from a recognition that marks the item pending, runs asynchronously and
 * writes its outcome back by id. A presentation token, taken for each stored capture, decides
 * whether a late result may still reach the panel. Copying text takes the other path: ingest, then
 * the pasteboard write. Both paths suppress capture of the content hash only after ingest has
 * succeeded.
 */
#include "quickpaste/data/quick_paste_screenshot_ocr.h"

#include "model/clipboard_content_hashing.h"
#include "platform/system_log.h"
#include "quickpaste/data/quick_paste_ocr_frames.h"

#include <memory>

namespace olvu {

namespace {

// Makes an empty id or name count as absent, so that the fallbacks testing for no value apply to
// it too.
std::optional<QString> nonEmpty(const QString& text) {
  return text.isEmpty() ? std::nullopt : std::optional(text);
}

} // namespace

QuickPasteScreenshotOCR::QuickPasteScreenshotOCR(Clock& clock, Hooks hooks, QObject* parent)
    : QObject(parent), clock_(clock), hooks_(std::move(hooks)) {}

void QuickPasteScreenshotOCR::storeScreenshotAndOpenOCRInQuickPaste(
    const QByteArray& data, const QString& sourceName, const std::optional<QString>& sourceAppName,
    const std::optional<QString>& sourceAppBundleId) {
  // The caller's bundle id wins; the source application is asked only when none was passed.
  std::optional<QString> bundleId = sourceAppBundleId;
  if (!bundleId && hooks_.sourceApplication) {
    if (const std::optional<RunningApplication> source = hooks_.sourceApplication())
      bundleId = nonEmpty(source->bundleId());
  }
  ClipboardSnapshot snapshot;
  snapshot.content = data;
  snapshot.contentType = ClipboardContentType::Image;
  snapshot.plainText = screenshotOCRDescription(data.size(), sourceName);
  snapshot.appBundleId = bundleId;
  snapshot.appName = screenshotOCRSourceAppName(sourceName, sourceAppName);
  snapshot.contentHash = ClipboardContentHashing::bytesHash(data);
  snapshot.origin = ClipboardCaptureOrigin::Screenshot;
  const std::optional<ClipboardItem> stored = hooks_.consume(snapshot);
  if (!stored) {
    SystemLog::error(QStringLiteral("quickpaste"),
                     QStringLiteral("[OCR] 截图快照入库失败 hash=") + snapshot.contentHash);
    // No token has been taken yet, so a capture that fails to store leaves an earlier one its
    // claim to the panel.
    return;
  }
  // The capture may also have put the image on the pasteboard: that copy is this item.
  hooks_.suppressCapture(snapshot.contentHash);
  const quint64 token = presentation_.next();
  const TextReady show = [this, token](const QString& text) {
    if (presentation_.isCurrent(token) && hooks_.showResultPanel) hooks_.showResultPanel(text);
  };
  // Ingest may have returned an item that already existed, with text from an earlier recognition;
  // that text is shown without a new run. Blank text does not count.
  if (const std::optional<ClipboardItem> item = hooks_.item(stored->id);
      item && item->ocrText && !item->ocrText->trimmed().isEmpty()) {
    show(*item->ocrText);
    return;
  }
  // Recognised now rather than after the history's queue: the user is looking for the text,
  // and the queue may be busy with other pictures for a long while.
  if (hooks_.showRecognitionProgress) hooks_.showRecognitionProgress();
  runExplicitOCR(stored->id, data, show);
}

// Resets the item to pending and drops its old text before recognising, so a stale text is not
// read as the new result. `done` gets an empty text when the item is gone or nothing was
// recognised.
void QuickPasteScreenshotOCR::runExplicitOCR(const QUuid& id, const QByteArray& imageData,
                                             TextReady done) {
  const bool marked = hooks_.updateItem(id, [](ClipboardItem& item) {
    item.setOcrStatus(OCRExtractionStatus::Pending);
    item.setOcrSourceType(OCRSourceType::Image);
    item.ocrText.reset();
    item.ocrExtractedAt.reset();
  });
  if (!marked) {
    done(QString());
    return;
  }
  if (hooks_.itemsChanged) hooks_.itemsChanged();
  // Megabytes to bytes: a setting of 20 gives 20 * 1048576 = 20971520. Without the hook the limit
  // passed is 0.
  const qint64 limit = (hooks_.maxOCRImageSizeMB ? hooks_.maxOCRImageSizeMB() : 0) * 1048576;
  hooks_.recognize(imageData, limit, this,
                   [this, id, done = std::move(done)](const std::optional<OCRResult>& result) {
                     std::optional<QString> storedText;
                     // The write fills `storedText` by reference, so it has to run before
                     // `updateItem` returns.
                     const bool found = hooks_.updateItem(id, [&](ClipboardItem& item) {
                       // A result of only whitespace is a failure like no result at all: the
                       // status says so and no text is kept.
                       if (result && !result->text.trimmed().isEmpty()) {
                         item.ocrText = result->text;
                         item.setOcrStatus(OCRExtractionStatus::Ready);
                         item.setOcrSourceType(result->sourceType);
                         item.ocrExtractedAt = clock_.now();
                       } else {
                         item.setOcrStatus(OCRExtractionStatus::Failed);
                         item.setOcrSourceType(OCRSourceType::Image);
                         item.ocrText.reset();
                         item.ocrExtractedAt.reset();
                       }
                       storedText = item.ocrText;
                     });
                     if (!found) {
                       // Deleted meanwhile: the text is still shown, nothing is stored.
                       done(result ? result->text.trimmed() : QString());
                       return;
                     }
                     if (hooks_.itemsChanged) hooks_.itemsChanged();
                     // The item keeps the text as recognised; only the text handed on is trimmed.
                     done(storedText ? storedText->trimmed() : QString());
                   });
}

bool QuickPasteScreenshotOCR::copyOCRTextToClipboardAndStore(const QString& text) {
  if (text.trimmed().isEmpty()) return false;
  const std::optional<RunningApplication> source =
      hooks_.sourceApplication ? hooks_.sourceApplication() : std::nullopt;
  ClipboardSnapshot snapshot;
  snapshot.content = text.toUtf8();
  snapshot.contentType = ClipboardContentType::Text;
  snapshot.plainText = text;
  snapshot.appBundleId = source ? nonEmpty(source->bundleId()) : std::nullopt;
  // Id and name fall back separately: a source with an id but an empty name keeps its id and gets
  // Olvu's display name.
  if (!snapshot.appBundleId) snapshot.appBundleId = nonEmpty(hooks_.ownBundleId);
  snapshot.appName = source ? nonEmpty(source->name()) : std::nullopt;
  if (!snapshot.appName) snapshot.appName = hooks_.ownDisplayName;
  snapshot.contentHash = ClipboardContentHashing::stableTextHash(text);
  snapshot.origin = ClipboardCaptureOrigin::Manual;
  // An earlier copy of the same text must not make this one's ingest a skipped echo.
  if (hooks_.releaseCaptureSuppression) hooks_.releaseCaptureSuppression(snapshot.contentHash);
  // A failed ingest ends here, before the hash is suppressed and before the pasteboard is touched.
  if (!hooks_.consume(snapshot)) return false;
  // The pasteboard write below is seen by capture; its snapshot carries this hash.
  hooks_.suppressCapture(snapshot.contentHash);
  hooks_.writePasteboardText(text);
  return true;
}

} // namespace olvu
