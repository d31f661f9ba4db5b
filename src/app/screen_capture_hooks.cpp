/*
 * Turns the model's screenshot store, its own-write note and its capture events into plain
 * callbacks that the screen capture can keep, each checking that the model is still there when it
 * fires.
 */
#include "app/screen_capture_hooks.h"

#include "app/app_model.h"
#include "quickpaste/data/quick_paste_screenshot_ocr.h"
#include "quickpaste/feature/quick_paste_data_feature.h"

#include <QPointer>

namespace olvu {

namespace {

// Null when the model has no QuickPasteDataFeature or the feature has no OCR object, so both
// callers test it.
QuickPasteScreenshotOCR* screenshotOCR(AppModel& model) {
  auto* data = model.feature<QuickPasteDataFeature>();
  return data ? data->screenshotOCR() : nullptr;
}

} // namespace

ScreenCaptureHooks screenCaptureHooks(AppModel& app) {
  QPointer<AppModel> model(&app);
  return {.startQuickPasteOCR =
              [model](const QByteArray& data, const QString& sourceName,
                      const std::optional<QString>& sourceAppName,
                      const std::optional<QString>& sourceAppBundleId) {
                if (!model) return;
                // Looked up at each call instead of being captured, so the closure holds no
                // pointer into the data feature.
                if (QuickPasteScreenshotOCR* ocr = screenshotOCR(*model))
                  ocr->storeScreenshotAndOpenOCRInQuickPaste(data, sourceName, sourceAppName,
                                                             sourceAppBundleId);
              },
          // The one own-write note the paste service uses too.
          .didWriteOwnPasteboardContent =
              [model](int changeCount) {
                if (model) model->noteOwnPasteboardWrite(changeCount);
              },
          .captureLifecycle =
              [model](bool began) {
                if (model) Q_EMIT model->events().screenCaptureLifecycleChanged(began);
              }};
}

bool copyOCRTextToClipboardAndStore(AppModel& model, const QString& text) {
  QuickPasteScreenshotOCR* ocr = screenshotOCR(model);
  // Without an OCR object this stops at false, before the text is looked at.
  return ocr && ocr->copyOCRTextToClipboardAndStore(text);
}

} // namespace olvu
