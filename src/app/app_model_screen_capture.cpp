/*
 * Links screen capture to the model in both directions. Screenshots and recognised text are passed
 * to the screenshot OCR object of the QuickPaste data, and the hooks let the capture side call
 * back into the model. The OCR object may be absent: a screenshot is then dropped silently, while
 * copying text reports false.
 */
#include "app/app_model.h"
#include "app/quick_paste_data_feature.h"
#include "quickpaste/data/quick_paste_screenshot_ocr.h"

#include <QPointer>

namespace olvu {

void AppModel::storeScreenshotAndOpenOCRInQuickPaste(
    const QByteArray& data, const QString& sourceName, const std::optional<QString>& sourceAppName,
    const std::optional<QString>& sourceAppBundleId) {
  if (QuickPasteScreenshotOCR* ocr = quickPasteData().screenshotOCR())
    ocr->storeScreenshotAndOpenOCRInQuickPaste(data, sourceName, sourceAppName, sourceAppBundleId);
}

bool AppModel::copyOCRTextToClipboardAndStore(const QString& text) {
  QuickPasteScreenshotOCR* ocr = quickPasteData().screenshotOCR();
  // False means either that there is no OCR object or that it reported failure; callers cannot
  // tell the two apart.
  return ocr && ocr->copyOCRTextToClipboardAndStore(text);
}

ScreenCaptureHooks AppModel::screenCaptureHooks() {
  // The hooks are returned by value and may outlive the model. A QPointer turns null when the
  // model is destroyed, so a late callback does nothing, where a captured this would dangle.
  QPointer<AppModel> model(this);
  return {.startQuickPasteOCR =
              [model](const QByteArray& data, const QString& sourceName,
                      const std::optional<QString>& sourceAppName,
                      const std::optional<QString>& sourceAppBundleId) {
                if (model)
                  model->storeScreenshotAndOpenOCRInQuickPaste(data, sourceName, sourceAppName,
                                                               sourceAppBundleId);
              },
          // The one own-write note the paste service uses too.
          .didWriteOwnPasteboardContent =
              [model](int changeCount) {
                if (model) model->noteOwnPasteboardWrite(changeCount);
              },
          .captureLifecycle =
              [model](bool began) {
                if (model) Q_EMIT model->screenCaptureLifecycleChanged(began);
              }};
}

} // namespace olvu
