/*
 * Runs a long screenshot from the selection to a saved, pinned or confirmed image as a state
 * machine on the GUI thread. begin() shows the progress card, and after a pause openStream()
 * starts feeding frames to the processor, whose snapshots come back as queued calls. finish()
 * stops the stream and asks the processor for the image, showResult() offers it, and the result's
 * actions lead to end(). Timer and button handlers check the state on entry, because they can fire
 * after the session has moved on.
 */
#include "screenshot/longshot/long_screenshot_session.h"

#include "capture/raster_image_encoding.h"
#include "foundation/app_localization.h"
#include "foundation/clock.h"
#include "foundation/worker_pool.h"
#include "screenshot/capture/capture_diagnostics.h"
#include "screenshot/capture/capture_stream_session.h"
#include "screenshot/longshot/long_screenshot_frame_processor.h"
#include "screenshot/longshot/long_screenshot_layout.h"
#include "ui/modal_dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace olvu {

namespace {

// Counts from an arbitrary start, so only differences between two readings mean anything; changes
// to the wall clock don't disturb them.
std::chrono::milliseconds steadyNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

// The chosen name with ".png" as its extension.
QString withPngSuffix(const QString& path) {
  // "shot.PNG" is kept as it is, "shot" becomes "shot.png", and another extension is replaced:
  // "a.b.jpg" becomes "a.b.png".
  const QFileInfo info(path);
  if (info.suffix().compare(QStringLiteral("png"), Qt::CaseInsensitive) == 0) return path;
  const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
  return info.dir().filePath(base + QStringLiteral(".png"));
}

} // namespace

LongScreenshotSession::LongScreenshotSession(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

// Streams are stopped before the processor goes. Those handed to the pool by stopCapture() may
// still be running, so they are stopped here as well; stop() therefore has to bear being called
// for the same stream from both places.
LongScreenshotSession::~LongScreenshotSession() {
  if (stream_) stream_->stop();
  for (const std::weak_ptr<CaptureStreamSession>& handed : stopping_)
    if (const std::shared_ptr<CaptureStreamSession> stream = handed.lock()) stream->stop();
  processor_.reset(); // its executor stops before the snapshots' receiver goes
}

QString LongScreenshotSession::downloadFileName(const QDateTime& now) {
  return QStringLiteral("LongScreenshot_") +
         now.toLocalTime().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".png");
}

void LongScreenshotSession::event(const QString& name, const DiagnosticsMetadata& metadata) const {
  if (services_.diagnostics) services_.diagnostics->event(name, metadata);
}

void LongScreenshotSession::begin(const QRectF& selection, const DisplayInfo& display,
                                  const ScreenshotSourceTexts& texts) {
  // A session that is running or showing its result ignores a new start; one that has ended can
  // begin again.
  if (state_ == State::starting || state_ == State::capturing || state_ == State::result) return;
  DiagnosticsMetadata metadata = screenshotDiagnosticMetadata(display);
  metadata[QStringLiteral("region")] = diagnosticRectText(selection);
  event(QStringLiteral("long-capture-start"), metadata);
  selection_ = selection;
  display_ = display;
  texts_ = texts;
  ScreenshotManager& manager = *services_.manager;
  manager.releaseTransientCaptureState(false);
  if (manager.captureLifecycleHandler) manager.captureLifecycleHandler(true);
  processor_ = std::make_shared<LongScreenshotFrameProcessor>(
      steadyNow, [this](LongScreenshotProgressSnapshot snapshot) {
        // From the processor's executor; `this` outlives it (see the destructor).
        QMetaObject::invokeMethod(
            this,
            [this, snapshot = std::move(snapshot)] {
              // A snapshot queued before finish() or cancel() can arrive after it; without this
              // check it would reach a closed progress card.
              if (state_ != State::starting && state_ != State::capturing) return;
              // The first frame is the stream's proof of life.
              if (std::exchange(state_, State::capturing) == State::starting) watchdog_.cancel();
              services_.presenter->applyProgress(snapshot);
            },
            Qt::QueuedConnection);
      });
  // Set before the card is shown, because finish() and cancel() ignore calls in any state but
  // starting and capturing.
  state_ = State::starting;
  services_.presenter->showProgress(LongScreenshotLayout::regionRect(selection, display.frame),
                                    display, {[this] { finish(); }, [this] { cancel(); }});
  Clock& clock = *services_.clock;
  // Both delays count from here, so the pause uses up part of the time the stream has to deliver
  // its first frame.
  watchdog_ = DelayedCall::schedule(clock, this, startupTimeout, [this] { watchdogFired(); });
  pause_ = DelayedCall::schedule(clock, this, startPause, [this] { openStream(); });
}

void LongScreenshotSession::openStream() {
  if (state_ != State::starting || !processor_) return;
  CaptureDiagnostics* diagnostics = services_.diagnostics;
  const QUuid stage = diagnostics ? diagnostics->beginStage(QStringLiteral("long-stream-start"), 8,
                                                            screenshotDiagnosticMetadata(display_))
                                  : QUuid();
  // The stream's callback holds the processor only weakly: a late frame doesn't keep it alive and
  // is dropped once it is gone.
  std::weak_ptr<LongScreenshotFrameProcessor> processor = processor_;
  QPointer<LongScreenshotSession> self(this);
  stream_ = services_.makeStream
                ? services_.makeStream(
                      streamDevicePixelRect(selection_, display_),
                      [processor](const QImage& frame) {
                        if (const auto p = processor.lock()) p->enqueue(frame);
                      },
                      [self](const Error& error) {
                        QMetaObject::invokeMethod(
                            self.data(),
                            [self, error] {
                              // A stream error is only recorded. The state stays capturing, so the
                              // user can still finish with what has been gathered so far.
                              if (self && self->state_ == State::capturing)
                                self->event(QStringLiteral("long-stream-stopped-with-error"),
                                            {{QStringLiteral("errorDomain"), error.domain}});
                            },
                            Qt::QueuedConnection);
                      })
                : nullptr;
  // Reached both when no factory is set and when it returns nothing. No frame will ever come, so
  // what begin() set up is taken down at once instead of waiting for the watchdog.
  if (!stream_) {
    if (diagnostics) diagnostics->endStage(stage, QStringLiteral("failure"), {});
    watchdog_.cancel();
    services_.presenter->closeProgress();
    processor_.reset();
    end();
    return;
  }
  // Capturing from the first frame on; the watchdog waits for it.
  stream_->start();
  // Success means that start() has returned, not that a frame has arrived; that is the watchdog's
  // concern.
  if (diagnostics) diagnostics->endStage(stage, QStringLiteral("success"), {});
}

void LongScreenshotSession::watchdogFired() {
  if (state_ != State::starting) return;
  // The logged number is written out by hand, so a change to startupTimeout doesn't reach it.
  event(QStringLiteral("long-capture-startup-timeout"), {{QStringLiteral("timeoutMs"), "8000"}});
  stopCapture();
  services_.presenter->closeProgress();
  processor_.reset();
  end();
}

// Can be called at any point of a capture: it cancels both delays and, if no stream was opened or
// it was already handed off, does nothing more.
void LongScreenshotSession::stopCapture() {
  pause_.cancel();
  watchdog_.cancel();
  if (!stream_) return;
  // The pool job shares ownership and keeps the stream alive until it has stopped. The list holds
  // only weak pointers, so the destructor can find a stream still being stopped without prolonging
  // its life; entries that have expired are swept out at each stop.
  std::shared_ptr<CaptureStreamSession> stream(stream_.release());
  std::erase_if(stopping_, [](const auto& handed) { return handed.expired(); });
  stopping_.push_back(stream);
  CaptureDiagnostics* diagnostics = services_.diagnostics;
  const QUuid stage =
      diagnostics ? diagnostics->beginStage(QStringLiteral("long-stream-stop"), 4, {}) : QUuid();
  // Joining the stream's thread waits for a grab in flight: not on the GUI thread.
  services_.pool->submit([stream] { stream->stop(); }, this,
                         [diagnostics, stage] {
                           if (diagnostics)
                             diagnostics->endStage(stage, QStringLiteral("success"), {});
                         });
}

void LongScreenshotSession::finish() {
  // Finishing is allowed before the first frame too; a null image then takes the empty path below.
  if (state_ != State::starting && state_ != State::capturing) return;
  stopCapture();
  services_.presenter->closeProgress();
  std::shared_ptr<LongScreenshotFrameProcessor> processor = std::move(processor_);
  // Entered before the image exists, which blocks a second finish() and a new begin() in the
  // meantime. Until showResult() runs, result_ is null.
  state_ = State::result;
  if (!processor) {
    event(QStringLiteral("long-capture-finished-empty"));
    end();
    return;
  }
  // The callback owns the processor, since processor_ has been emptied, and lets go of it as soon
  // as the image is there.
  processor->finishImage(this, [this, processor](QImage image) mutable {
    processor.reset();
    if (image.isNull()) {
      event(QStringLiteral("long-capture-finished-empty"));
      end();
      return;
    }
    event(QStringLiteral("long-capture-finished"),
          {{QStringLiteral("pixelWidth"), QString::number(image.width())},
           {QStringLiteral("pixelHeight"), QString::number(image.height())}});
    showResult(std::move(image));
  });
}

void LongScreenshotSession::cancel() {
  if (state_ != State::starting && state_ != State::capturing) return;
  event(QStringLiteral("long-capture-cancelled"));
  stopCapture();
  services_.presenter->closeProgress();
  // Told to cancel before the pointer is dropped, because a frame callback may hold the processor
  // at this moment and our reference need not be the last.
  if (processor_) processor_->cancel();
  processor_.reset();
  end();
}

void LongScreenshotSession::showResult(QImage image) {
  // At a scale of 2, a strip of 1200 x 9000 pixels measures 600 x 4500 points; scales of 1 or less
  // count as 1.
  image.setDevicePixelRatio(display_.scale > 1 ? display_.scale : 1.0);
  result_ = std::move(image);
  state_ = State::result;
  services_.presenter->showResult(result_, {[this] { download(); }, [this] { pin(); },
                                            [this] { cancelResult(); }, [this] { confirm(); }});
}

// Each way a run finishes, failures and empty results included, comes through here to release the
// manager's capture state. A new exit path must call it too.
void LongScreenshotSession::end() {
  state_ = State::ended;
  result_ = QImage();
  services_.manager->releaseTransientCaptureState(false);
  services_.manager->finishCaptureLifecycle();
}

void LongScreenshotSession::download() {
  if (state_ != State::result || writing_ || result_.isNull()) return;
  // The result stays hidden until the file is written; cancelling or failing brings it back.
  services_.presenter->setResultVisible(false, std::nullopt);
  const QStringList downloads = QStandardPaths::standardLocations(QStandardPaths::DownloadLocation);
  const std::optional<QString> chosen = services_.dialogs->chooseSaveDestination(
      {.directory = downloads.isEmpty() ? QString() : downloads.front(),
       .suggestedName = downloadFileName(services_.clock->now()),
       .mimeType = QStringLiteral("image/png")});
  // Checked again because the session may have moved on while the dialog was up.
  if (state_ != State::result) return;
  if (!chosen) {
    services_.presenter->setResultVisible(true, std::nullopt);
    return;
  }
  // While this is set, the result's four actions do nothing, so the image can't be pinned,
  // confirmed, cancelled or saved twice during the write.
  writing_ = true;
  const QString path = withPngSuffix(*chosen);
  services_.pool->submit(
      [image = result_, path]() -> std::optional<QString> {
        const std::optional<QByteArray> png = RasterImageEncoding::pngData(image);
        // This short text takes the place of a file error as the reason in the message shown to
        // the user.
        if (!png) return QStringLiteral("PNG");
        // QSaveFile writes to a temporary file and replaces the target only on commit(), so a
        // failed write leaves an existing file as it was.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(*png) != png->size() || !file.commit())
          return file.errorString();
        return std::nullopt;
      },
      this,
      [this, path](std::optional<QString> failure) {
        writing_ = false;
        if (state_ != State::result) return;
        if (failure) {
          // The state is still result and the image is kept, so the user can try again or choose
          // another action.
          services_.presenter->setResultVisible(true, AppLocalization::currentFormattedString(
                                                          QStringLiteral("无法保存“%@”：%@"),
                                                          {QFileInfo(path).fileName(), *failure}));
          return;
        }
        services_.presenter->closeResult();
        end();
      });
}

void LongScreenshotSession::pin() {
  if (state_ != State::result || writing_) return;
  services_.presenter->closeResult();
  const QImage image = result_;
  // Set before the encoding starts, so a repeated action is ignored; end() follows when the job
  // returns.
  state_ = State::ended;
  QPointer<ScreenshotManager> manager(services_.manager);
  services_.pool->submit([image] { return RasterImageEncoding::pngData(image); }, this,
                         [this, manager, image](std::optional<QByteArray> png) {
                           // The encoded data is passed on even when encoding failed and it is
                           // empty; the image itself goes with it either way.
                           if (manager && manager->pinImage)
                             manager->pinImage(image, image.size(), png, QRectF());
                           end();
                         });
}

void LongScreenshotSession::confirm() {
  if (state_ != State::result || writing_) return;
  services_.presenter->closeResult();
  const QImage image = result_;
  state_ = State::ended;
  QPointer<LongScreenshotSession> self(this);
  // The session ends whether or not data comes back, and the guarded pointer covers a callback
  // that outlives the session.
  services_.manager->persistScreenshot(image, false, texts_, [self](std::optional<QByteArray>) {
    if (self) self->end();
  });
}

void LongScreenshotSession::cancelResult() {
  if (state_ != State::result || writing_) return;
  services_.presenter->closeResult();
  end();
}

} // namespace olvu
