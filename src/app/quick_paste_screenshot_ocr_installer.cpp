/*
 * Wires the screenshot OCR flow to the running app by filling a table of hooks, so the flow itself
 * never touches the model. Item hooks go through the history and the model context, recognition
 * runs as a job on a worker pool, and the results go to the pasteboard and the OCR panels. Parts
 * that may be absent, such as the context, the pasteboard or the presentation, are looked up at
 * each call, and a missing one turns that hook into a no-op or an empty answer.
 */
#include "app/quick_paste_screenshot_ocr_installer.h"

#include "app/app_model.h"
#include "app/clipboard_history_feature.h"
#include "app/quick_paste_data_feature.h"
#include "app/settings_row_writer.h"
#include "capture/ocr/ocr_extraction_service.h"
#include "capture/ocr/ocr_worker_pool.h"
#include "features/applications/frontmost_application_tracker.h"
#include "foundation/app_interface_language.h"
#include "foundation/persistence/model_context.h"
#include "foundation/worker_pool.h"
#include "history/clipboard_indexing_queue.h"
#include "platform/linux/tesseract_text_recognizer.h"
#include "platform/pasteboard.h"
#include "quickpaste/data/quick_paste_ocr_presentation.h"
#include "quickpaste/data/quick_paste_screenshot_ocr.h"
#include "store/clipboard_item_lookup.h"

#include <QGuiApplication>

namespace olvu {

std::unique_ptr<QuickPasteScreenshotOCR> makeQuickPasteScreenshotOCR(AppModel& model) {
  // The hooks keep this raw pointer, so the model must outlive the returned object.
  AppModel* m = &model;
  // Read once, when the flow is built; an empty name is passed on as no name at all rather than as
  // an empty string.
  const QString displayName = QGuiApplication::applicationDisplayName();
  return std::make_unique<QuickPasteScreenshotOCR>(
      model.clock(),
      QuickPasteScreenshotOCR::Hooks{
          .consume = [m](const ClipboardSnapshot& snapshot) -> std::optional<ClipboardItem> {
            std::optional<StoredClipboardItem> stored = m->history().consume(snapshot);
            // Nothing stored gives no item; otherwise the caller gets the item moved out of its
            // stored wrapper, a value of its own.
            if (!stored) return std::nullopt;
            return std::move(stored->object);
          },
          .suppressCapture =
              [m](const QString& hash) { m->history().suppressCaptureOfContentHash(hash); },
          .releaseCaptureSuppression =
              [m](const QString& hash) { m->history().releaseCaptureSuppression(hash); },
          .item = [m](const QUuid& id) -> std::optional<ClipboardItem> {
            persistence::ModelContext* context = m->modelContext();
            if (!context) return std::nullopt;
            auto found = ClipboardItemLookup::liveItem(*context, id);
            // The look-up answers in two layers and both must hold. The caller sees the same empty
            // answer for no context, a look-up without result and an item that is not there.
            if (!found || !*found) return std::nullopt;
            return std::move((*found)->object);
          },
          .updateItem =
              [m](const QUuid& id, const std::function<void(ClipboardItem&)>& write) {
                persistence::ModelContext* context = m->modelContext();
                if (!context) return false;
                auto found = ClipboardItemLookup::liveItem(*context, id);
                if (!found || !*found) return false;
                // The order matters: the caller's change goes into the item just fetched, then the
                // context is told of it, then the context is saved. On the false returns above,
                // `write` has not been called.
                write(***found);
                context->update(**found);
                m->settingsRow().saveContext();
                return true;
              },
          .itemsChanged = [m] { m->quickPasteData().refreshAfterItemWrite(); },
          // At once, on the lane of recognitions a user is watching: the history's queue may
          // be reading other pictures for a long while.
          .recognize =
              [recognizer = std::make_shared<TesseractTextRecognizer>()](
                  const QByteArray& imageData, qint64 maxInputBytes, QObject* receiver,
                  QuickPasteScreenshotOCR::Recognized done) {
                // The job copies the shared pointer to the recogniser, so the recogniser outlives
                // the hooks if they are destroyed while a picture is still being read. The same
                // recogniser serves each call.
                workerPool().submit(
                    [recognizer, imageData, maxInputBytes]() -> std::optional<OCRResult> {
                      // Built anew inside the job, so the preferred languages are read again for
                      // each picture.
                      const OCRExtractionService ocr(recognizer, systemPreferredLanguages(),
                                                     Clock::system(), &interactiveOCRWorkerPool());
                      const std::optional<OCRExtractionResult> result =
                          ocr.extractText(imageData, maxInputBytes);
                      // An extraction without result stays distinct from one that found an empty
                      // text, which is passed on as a result.
                      if (!result) return std::nullopt;
                      return OCRResult{result->text, result->sourceType};
                    },
                    receiver, std::move(done), WorkPriority::Interactive);
              },
          .maxOCRImageSizeMB = [m] { return qint64(m->maxOCRImageSizeMB()); },
          .sourceApplication = [m] { return m->frontmost().resolveClipboardSourceApplication(); },
          .writePasteboardText =
              [m](const QString& text) {
                // Not reported as an own write: capture sees it and drops it by its hash.
                if (Pasteboard* pasteboard = m->pasteboard()) pasteboard->write({.text = text});
              },
          .showResultPanel =
              [m](const QString& text) {
                // Without a presentation the text is simply not shown; the pasteboard write is a
                // separate hook and does not depend on it.
                if (QuickPasteOCRPresentation* ocr = m->quickPasteData().ocrPresentation())
                  ocr->showOCRResultPanelForScreenshotCapture(text);
              },
          .showRecognitionProgress =
              [m] {
                if (QuickPasteOCRPresentation* ocr = m->quickPasteData().ocrPresentation())
                  ocr->showOCRProgressPanelForScreenshotCapture();
              },
          .ownBundleId = model.ownBundleId(),
          .ownDisplayName =
              displayName.isEmpty() ? std::nullopt : std::optional<QString>(displayName)});
}

} // namespace olvu
