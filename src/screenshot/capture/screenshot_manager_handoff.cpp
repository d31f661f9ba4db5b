/*
 * Takes a selected region to an open editor, and the editor's results to the pasteboard, text
 * recognition or a pin. handleRegionSelected uses the display's frozen image or has
 * fallbackCapture grab one; on success both fill the selection fields, call showEditor, drop the
 * overlay and finish the lifecycle, in that order. showEditor copies the fields into the request
 * and its callbacks, so they can be cleared while the editor works on. The save callbacks go
 * through persistScreenshot, which encodes on a worker and returns to the manager's thread for the
 * handlers.
 */
#include "screenshot/capture/screenshot_manager.h"

#include "capture/raster_image_encoding.h"
#include "diagnostics/screenshot_diagnostics.h"
#include "foundation/app_localization.h"
#include "foundation/clock.h"
#include "foundation/text/trimming.h"
#include "foundation/worker_pool.h"
#include "platform/pasteboard.h"
#include "screenshot/capture/capture_diagnostics.h"
#include "screenshot/capture/capture_manager.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>

namespace olvu {

namespace {

// Whitespace alone counts as no text, where sanitizedCaptureSourceName would fall back to
// "Screenshot".
std::optional<QString> trimmedOrNone(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  QString trimmed = text::trimmedWhitespaceAndNewlines(*text);
  return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// The selection given in the overlay's points as a rectangle of the image, y never negative.
QRectF imageSelection(const QRectF& rect) {
  // Only y is raised and the size stays: (10, -3, 200, 100) becomes (10, 0, 200, 100).
  return QRectF(rect.x(), std::max(rect.y(), 0.0), rect.width(), rect.height());
}

QSizeF pointSize(const QImage& image) {
  // Pixels divided by the device pixel ratio: 2880 x 1800 at 2.0 is 1440 x 900 points. A ratio of
  // zero or less counts as 1, which avoids a division by zero.
  const double s = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
  return QSizeF(image.width() / s, image.height() / s);
}

} // namespace

void ScreenshotManager::setSourceFields(const std::optional<CaptureSourceApplicationInfo>& app) {
  // The file-name word is set even without an application, then as "Screenshot"; the other two
  // fields are empty in that case.
  selectedSourceAppName_ =
      sanitizedCaptureSourceName(app ? app->localizedName : std::optional<QString>());
  selectedSourceAppDisplayName_ = trimmedOrNone(app ? app->localizedName : std::nullopt);
  selectedSourceAppBundleId_ = app ? app->bundleIdentifier : std::nullopt;
}

void ScreenshotManager::handleRegionSelected(
    const QRectF& rect, const DisplayInfo& display,
    const std::optional<CaptureSourceApplicationInfo>& sourceAppInfo) {
  const bool frozen = frozenScreenshots_.contains(display.id);
  DiagnosticsMetadata md = screenshotDiagnosticMetadata(display);
  md[QStringLiteral("selectionRect")] = diagnosticRectText(rect);
  md[QStringLiteral("selectionWidth")] = QString::number(qint64(rect.width()));
  md[QStringLiteral("selectionHeight")] = QString::number(qint64(rect.height()));
  md[QStringLiteral("hasSourceAppInfo")] = diagnosticFlag(sourceAppInfo.has_value());
  md[QStringLiteral("hasFrozenImage")] = diagnosticFlag(frozen);
  checkpoint(QStringLiteral("region-selection-received"), md);
  const std::optional<CaptureSourceApplicationInfo> app =
      resolvedCaptureSourceApplication(sourceAppInfo);
  if (!frozen) {
    fallbackCapture(rect, display, app, screenshotStartupID_);
    return;
  }
  // QImage shares its pixels between copies, so clearing frozenScreenshots_ below lets go of the
  // other displays and leaves this image intact.
  const QImage image = frozenScreenshots_.value(display.id).image;
  selectedRect_ = imageSelection(rect);
  selectedDisplay_ = display;
  setSourceFields(app);
  capturedImage_ = image;
  frozenScreenshots_.clear();
  setCapturing(false);
  DiagnosticsMetadata used = screenshotDiagnosticMetadata(display);
  used[QStringLiteral("selectionRect")] = diagnosticRectText(selectedRect_);
  used[QStringLiteral("imageSize")] = diagnosticSizeText(pointSize(image));
  checkpoint(QStringLiteral("region-selection-using-frozen-image"), used);
  // isCapturing_ is already false, so until editorWindow_ is set the overlay alone keeps the
  // session active; dropping it first would let a new capture start during showEditor.
  showEditor();
  dismissAndDropOverlay();
  finishCaptureLifecycle();
}

// The display was not frozen: grabbed now that its overlay is gone. The start-up ID goes
// along, so a late answer after a cancel, a recovery or a new start opens nothing.
void ScreenshotManager::fallbackCapture(const QRectF& rect, const DisplayInfo& display,
                                        const std::optional<CaptureSourceApplicationInfo>& app,
                                        const QUuid& startupID) {
  const QUuid stage = services_.diagnostics->beginStage(QStringLiteral("fallback-capture-display"),
                                                        8, screenshotDiagnosticMetadata(display));
  QPointer<ScreenshotManager> self(this);
  services_.capture->captureDisplay(
      display, this,
      [self, rect, display, app, startupID, stage](CaptureExpected<Screenshot> shot) {
        if (!self) return;
        CaptureDiagnostics& d = *self->services_.diagnostics;
        // The stage is closed before the ID is checked, so an answer that comes too late still
        // ends its stage in the diagnostics.
        if (shot) {
          d.endStage(stage, QStringLiteral("success"),
                     {{QStringLiteral("pixelWidth"), QString::number(shot->image.width())},
                      {QStringLiteral("pixelHeight"), QString::number(shot->image.height())}});
        } else {
          d.endStage(stage, QStringLiteral("failure"),
                     ScreenshotDiagnostics::errorMetadata(shot.error().asError()));
        }
        if (!self->isCurrent(startupID)) return;
        if (shot) {
          self->selectedRect_ = imageSelection(rect);
          self->selectedDisplay_ = display;
          self->setSourceFields(app);
          self->capturedImage_ = shot->image;
          self->setCapturing(false);
          self->showEditor();
          self->dismissAndDropOverlay();
          self->finishCaptureLifecycle();
          return;
        }
        // No editor opens on failure, so the release that showEditor would have done happens here.
        self->releaseTransientCaptureState(false);
        const ScreenCaptureError& error = shot.error();
        // A denied permission is left to handleScreenRecordingPermissionDenied. Other errors close
        // the session here and leave their text in errorMessage_, which startCapture clears.
        if (error.kind == ScreenCaptureError::Kind::permissionDenied) {
          self->event(QStringLiteral("fallback-capture-failed"),
                      {{QStringLiteral("error"), QStringLiteral("permissionDenied")}});
          self->handleScreenRecordingPermissionDenied();
        } else {
          self->event(QStringLiteral("fallback-capture-failed"),
                      ScreenshotDiagnostics::errorMetadata(error.asError()));
          self->setErrorMessage(error.description());
          self->dismissAndDropOverlay();
          self->setCapturing(false);
          self->finishCaptureLifecycle();
        }
        d.systemLog(AppLocalization::currentFormattedString(
            QStringLiteral("[Screenshot] 区域截图失败: %@"), {error.description()}));
      });
}

std::optional<CaptureSourceApplicationInfo> ScreenshotManager::resolvedCaptureSourceApplication(
    const std::optional<CaptureSourceApplicationInfo>& given) const {
  // Sources are tried in order: the given info if a bundle ID or name is left after trimming, then
  // the provider, then the frontmost application.
  if (given) {
    const QString bundle = given->bundleIdentifier
                               ? text::trimmedWhitespaceAndNewlines(*given->bundleIdentifier)
                               : QString();
    const std::optional<QString> name = trimmedOrNone(given->localizedName);
    if (!bundle.isEmpty() || name)
      return CaptureSourceApplicationInfo{
          given->bundleIdentifier ? std::optional<QString>(bundle) : std::nullopt, name};
  }
  std::optional<RunningApplication> taken;
  if (captureSourceApplicationProvider) {
    std::optional<RunningApplication> provided = captureSourceApplicationProvider();
    // This application is not taken as a source: a provider that names it is passed over for the
    // frontmost one, and if that is this application too the result is none.
    if (provided && provided->bundleId() != services_.ownBundleId) taken = provided;
  }
  if (!taken) {
    std::optional<RunningApplication> front =
        services_.frontmostApplication ? services_.frontmostApplication() : std::nullopt;
    if (!front || front->bundleId() == services_.ownBundleId) return std::nullopt;
    taken = front;
  }
  return CaptureSourceApplicationInfo{
      taken->bundleId().isEmpty() ? std::nullopt : std::optional<QString>(taken->bundleId()),
      trimmedOrNone(taken->name())};
}

void ScreenshotManager::showEditor() {
  // Without both an image and its display no editor opens; the callers still drop the overlay and
  // finish the lifecycle.
  if (capturedImage_.isNull() || !selectedDisplay_) {
    checkpoint(QStringLiteral("screenshot-editor-present-skipped"),
               screenshotManagerDiagnosticMetadata(
                   {{QStringLiteral("hasCapturedImage"), diagnosticFlag(!capturedImage_.isNull())},
                    {QStringLiteral("hasSelectedDisplay"),
                     diagnosticFlag(selectedDisplay_.has_value())}}));
    return;
  }
  const DisplayInfo display = *selectedDisplay_;
  // An empty selection stands for the whole image: 2880 x 1800 pixels at ratio 2.0 give (0, 0,
  // 1440, 900).
  const QRectF selection =
      selectedRect_.isEmpty() ? QRectF(QPointF(), pointSize(capturedImage_)) : selectedRect_;
  DiagnosticsMetadata md = screenshotDiagnosticMetadata(display);
  md[QStringLiteral("imageSize")] = diagnosticSizeText(pointSize(capturedImage_));
  md[QStringLiteral("selectionRect")] = diagnosticRectText(selection);
  md[QStringLiteral("hasSourceAppName")] = diagnosticFlag(selectedSourceAppName_.has_value());
  md[QStringLiteral("hasSourceAppBundleID")] =
      diagnosticFlag(selectedSourceAppBundleId_.has_value());
  checkpoint(QStringLiteral("screenshot-editor-present-begin"), md);

  const ScreenshotSourceTexts texts = selectedSourceTexts();
  // The editor is shared and may outlive the manager, so the callbacks test this pointer before
  // use.
  QPointer<ScreenshotManager> self(this);
  ScreenshotEditorRequest request;
  request.image = capturedImage_;
  request.selection = selection;
  request.display = display;
  request.sourceAppName = texts.appName;
  request.sourceAppDisplayName = texts.appDisplayName;
  request.sourceAppBundleId = texts.appBundleId;
  request.colorScheme =
      preferredColorSchemeProvider ? preferredColorSchemeProvider() : std::nullopt;
  request.windowFrame = display.frame;
  // The texts stay with the callbacks: the fields are released once the editor is open.
  request.onSave = [self, texts](const QImage& image) {
    if (self) self->saveScreenshot(image, texts);
  };
  request.onSaveOCR = [self, texts](const QImage& image) {
    if (self) self->saveScreenshotAndOpenQuickPasteOCR(image, texts);
  };
  request.onPin = [self, texts](const QImage& image, const QRectF& frame, const QSize& size) {
    if (self) self->saveScreenshotAndPin(image, frame, size, texts);
  };
  // With a handler nothing is released here: editorWindow_ stays set and the session active until
  // onClose or another release drops it.
  request.onLongScreenshot = [self, display, texts](const QRectF& region) {
    if (!self) return;
    if (self->beginLongScreenshot) {
      self->beginLongScreenshot(region, display, texts);
      return;
    }
    // No long screenshot yet: the session ends here.
    self->releaseTransientCaptureState(false);
    self->finishCaptureLifecycle();
  };
  request.onClose = [self] {
    if (self) self->releaseTransientCaptureState(false);
  };
  // Without a factory, or when open returns null, there is no editor, and the checkpoint below
  // carries an empty frame.
  editorWindow_ = services_.editors ? services_.editors->open(std::move(request)) : nullptr;
  if (editorWindow_) editorWindow_->makeKeyAndOrderFront();
  DiagnosticsMetadata presented = screenshotDiagnosticMetadata(display);
  presented[QStringLiteral("windowFrame")] =
      diagnosticRectText(editorWindow_ ? editorWindow_->frame() : QRectF());
  checkpoint(QStringLiteral("screenshot-editor-presented"), presented);
  // The request has its own image, selection and texts by now, so the manager's copies can go; the
  // editor stays and keeps the session active.
  releaseTransientCaptureState(true);
}

void ScreenshotManager::cancelCapture() {
  checkpoint(QStringLiteral("region-capture-cancelled"), screenshotManagerDiagnosticMetadata());
  event(QStringLiteral("region-capture-cancelled"));
  // From here a pending answer that carries the old ID is stale. The watchdogs are cancelled
  // directly, so their checks do not run as they would after cancelWatchdog.
  screenshotStartupID_ = QUuid::createUuid();
  startupWatchdog_.handle.cancel();
  startupWatchdog_ = {};
  recoveryWatchdog_.handle.cancel();
  recoveryWatchdog_ = {};
  dismissAndDropOverlay();
  QPointer<ScreenshotManager> self(this);
  // The rest waits for a later turn of the event loop, so the signal and the lifecycle handler do
  // not run inside the caller. Until then isCapturing_ is still true, and a startCapture in
  // between is ignored unless the session is already stale.
  QMetaObject::invokeMethod(
      this,
      [self] {
        if (!self) return;
        self->setCapturing(false);
        self->releaseTransientCaptureState(false);
        self->finishCaptureLifecycle();
      },
      Qt::QueuedConnection);
}

namespace {

// Qt writes TIFF through an image plugin; where that is absent the write fails and the result is
// none, as it is for empty output.
std::optional<QByteArray> tiffData(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "tiff");
  if (!writer.write(image) || bytes.isEmpty()) return std::nullopt;
  return bytes;
}

} // namespace

// Without recognition the pasteboard is written first, with data the worker supplies later; with
// recognition nothing is written until the PNG exists. A missing pasteboard skips the writes,
// while encoding and callbacks go on.
void ScreenshotManager::persistScreenshot(const QImage& image, bool openQuickPasteOCR,
                                          const ScreenshotSourceTexts& texts,
                                          std::function<void(std::optional<QByteArray>)> done) {
  Pasteboard* pasteboard = services_.pasteboard;
  std::shared_ptr<PendingPasteboardData> pending;
  // Without recognition the pasteboard offers the PNG at once and the worker makes it.
  if (!openQuickPasteOCR && pasteboard) {
    pending = std::make_shared<PendingPasteboardData>();
    pasteboard->write({.pendingPng = pending});
  }
  QPointer<ScreenshotManager> self(this);
  services_.pool->submit(
      [image, pending] {
        std::optional<QByteArray> png = RasterImageEncoding::opaquePngData(image);
        // Fulfilled on the worker, with none when encoding failed, so the pending data gets an
        // answer either way and does not wait for the GUI thread.
        if (pending) pending->fulfil(png);
        return png;
      },
      this,
      [self, image, openQuickPasteOCR, texts, done](std::optional<QByteArray> png) {
        // With the manager gone, done is not called either.
        if (!self) return;
        Pasteboard* pasteboard = self->services_.pasteboard;
        if (!png) {
          self->services_.diagnostics->systemLog(
              QStringLiteral("[Screenshot] 错误：无法转换为PNG"));
          // Both modes come here on failure: the TIFF is encoded on this thread and offered
          // instead, and recognition is not started.
          if (std::optional<QByteArray> tiff = tiffData(image); tiff && pasteboard)
            pasteboard->write({.image = PasteboardImage{QStringLiteral("image/tiff"), *tiff}});
          if (done) done(std::nullopt);
          return;
        }
        if (openQuickPasteOCR) {
          // The name as shown is preferred; the source name passed below is built from the
          // file-name word.
          const std::optional<QString> appName =
              texts.appDisplayName ? texts.appDisplayName : texts.appName;
          if (self->startQuickPasteOCRHandler)
            self->startQuickPasteOCRHandler(*png, screenshotSourceName(texts.appName), appName,
                                            texts.appBundleId);
          if (pasteboard) {
            // Stored already: the history must not take it a second time.
            const int count = pasteboard->write({.png = *png});
            if (self->didWriteOwnPasteboardContent) self->didWriteOwnPasteboardContent(count);
          }
        }
        if (done) done(png);
      },
      WorkPriority::Interactive);
}

// The order matters: image and texts are references that may belong to the editor or its callback,
// which the release can destroy. persistScreenshot has copied both into its tasks by the time it
// returns.
void ScreenshotManager::saveScreenshot(const QImage& image, const ScreenshotSourceTexts& texts) {
  persistScreenshot(image, false, texts);
  releaseTransientCaptureState(false);
}

void ScreenshotManager::saveScreenshotAndOpenQuickPasteOCR(const QImage& image,
                                                           const ScreenshotSourceTexts& texts) {
  // Saved before the release for the same reason as in saveScreenshot.
  persistScreenshot(image, true, texts);
  releaseTransientCaptureState(false);
}

void ScreenshotManager::saveScreenshotAndPin(const QImage& image, const QRectF& frame,
                                             const QSize& pixelSize,
                                             const ScreenshotSourceTexts& texts) {
  QPointer<ScreenshotManager> self(this);
  // Pinning waits for the encoding and happens even when it failed, then without a PNG. The
  // captured values are copies, so the editor may be gone by then.
  persistScreenshot(image, false, texts,
                    [self, image, frame, pixelSize](std::optional<QByteArray> png) {
                      if (self && self->pinImage) self->pinImage(image, pixelSize, png, frame);
                    });
  releaseTransientCaptureState(false);
}

} // namespace olvu
