/*
 * Takes the editor's crop from picture to translated regions and publishes each stage as a phase.
 * begin() renders and recognises on the worker pool, applyRecognition() turns the outcome into a
 * failure, an untranslated result or a request to the host, and the host's callbacks carry that
 * request to its end. Two guards drop late reports: generation_ covers the recognition, and the
 * request's id covers the translation. Phase changes go through setPhase(), which emits changed().
 */
#include "screenshot/editor/editor_translation.h"

#include "foundation/app_localization.h"
#include "foundation/worker_pool.h"
#include "screenshot/translation/screenshot_translation_rules.h"
#include "screenshot/translation/translator.h"

#include <QBuffer>

namespace olvu {

namespace {

using Kind = ScreenshotTranslationPhase::Kind;

QString text(const char* key) {
  return AppLocalization::currentString(QString::fromUtf8(key));
}

} // namespace

EditorTranslation::EditorTranslation(EditorTranslationServices services, WorkerPool& pool,
                                     Clock& clock, QObject* parent)
    : QObject(parent), services_(std::move(services)), pool_(pool) {
  // Without a translator host_ stays null, so later uses of it are checked first.
  if (services_.translator)
    host_ = new ScreenshotTranslationTaskHost(*services_.translator, nullptr, clock, this);
  if (!host_) return;
  const auto phaseFor = [this](Kind kind) {
    return [this, kind](const QUuid& id) {
      if (isCurrent(id)) setPhase(ScreenshotTranslationPhase::of(kind));
    };
  };
  host_->onPreparingLanguageResources = phaseFor(Kind::preparingLanguageResources);
  host_->onTranslating = phaseFor(Kind::translating);
  host_->onPolishing = phaseFor(Kind::polishing);
  host_->onResult = [this](const QUuid& id, const QList<ScreenshotTranslatedTextRegion>& r) {
    if (!isCurrent(id)) return;
    // The request is cleared before the phase is announced, so a listener to changed() finds no
    // request pending, and further reports under this id fail isCurrent().
    request_.reset();
    host_->setRequest(std::nullopt);
    setPhase(ScreenshotTranslationPhase::result(r));
  };
  host_->onFailure = [this](const QUuid& id, const QString& message) {
    if (!isCurrent(id)) return;
    const QString trimmed = message.trimmed();
    request_.reset();
    host_->setRequest(std::nullopt);
    setPhase(ScreenshotTranslationPhase::failed(trimmed.isEmpty() ? text("翻译失败") : trimmed));
  };
}

void EditorTranslation::setPhase(ScreenshotTranslationPhase phase) {
  // Stored before the signal, because listeners read phase() back from their slots.
  phase_ = std::move(phase);
  Q_EMIT changed();
}

void EditorTranslation::begin(std::function<QImage()> render, const QSizeF& cropSize) {
  // A running job or a shown result has to be dismissed first; a failure can be retried directly.
  if (phase_.kind != Kind::idle && phase_.kind != Kind::failed) return;
  // If this run takes generation 1 and dismiss() then raises the counter to 2, the finished
  // recognition compares 1 with 2 and is dropped.
  const quint64 generation = ++generation_;
  request_.reset();
  if (host_) host_->setRequest(std::nullopt);
  setPhase(ScreenshotTranslationPhase::of(Kind::recognizing));
  const QString target = targetLanguage();
  // An engine slow to start starts now, while the crop is read.
  if (services_.translator) services_.translator->warmUp(target);
  // The job captures copies and not `this`, since it runs off the GUI thread.
  pool_.submit(
      [render = std::move(render), recognize = services_.recognize, target]() {
        Recognised out;
        const QImage image = render();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (image.isNull() || !image.save(&buffer, "PNG")) {
          out.encodeFailed = true;
          return out;
        }
        QImage decoded;
        if (!decoded.loadFromData(png, "PNG") || !recognize) return out;
        // PNG data does not carry the device pixel ratio, so the decoded image gets it back from
        // the rendered one.
        decoded.setDevicePixelRatio(image.devicePixelRatio());
        OCRRegionReading reading = recognize(decoded, target);
        out.result = std::move(reading.result);
        out.timedOut = reading.timedOut;
        if (out.result)
          out.language =
              ScreenshotTranslationRules::sourceLanguageIdentifier(out.result->text.trimmed());
        return out;
      },
      this,
      [this, generation, cropSize, target](Recognised recognised) {
        if (generation != generation_) return; // dismissed or started again meanwhile
        applyRecognition(recognised, cropSize, target);
      });
}

QString EditorTranslation::targetLanguage() const {
  return services_.targetLanguage ? services_.targetLanguage() : QStringLiteral("en");
}

// The order of the checks picks the message: a timeout counts only when no result came back, so a
// partial reading is still used.
void EditorTranslation::applyRecognition(const Recognised& recognised, const QSizeF& cropSize,
                                         const QString& target) {
  if (recognised.encodeFailed)
    return setPhase(ScreenshotTranslationPhase::failed(text("无法识别截图文字")));
  // A recognition cut off by its time limit says nothing about the picture's text.
  if (!recognised.result && recognised.timedOut)
    return setPhase(ScreenshotTranslationPhase::failed(text("OCR识别超时，请重试")));
  if (!recognised.result)
    return setPhase(ScreenshotTranslationPhase::failed(text("未识别到可翻译文字")));
  const QList<ScreenshotSourceTextRegion> regions =
      ScreenshotTranslationRules::sourceRegions(*recognised.result, cropSize);
  if (recognised.result->text.trimmed().isEmpty() || regions.isEmpty())
    return setPhase(ScreenshotTranslationPhase::failed(text("未识别到可翻译文字")));
  if (!recognised.language)
    return setPhase(
        ScreenshotTranslationPhase::failed(text("无法识别原文语言，请框选更完整的文字")));
  if (ScreenshotTranslationRules::languagesMatch(*recognised.language, target))
    return setPhase(
        ScreenshotTranslationPhase::result(ScreenshotTranslationRules::untranslated(regions)));
  // The phase is set before the host gets the request, so a report made from within setRequest()
  // is not overwritten. request_ is filled first too, or isCurrent() would reject such a report.
  setPhase(ScreenshotTranslationPhase::of(Kind::translating));
  request_ =
      ScreenshotTranslationRequest{QUuid::createUuid(), regions, recognised.language, target};
  if (host_) host_->setRequest(request_);
}

void EditorTranslation::dismiss() {
  // The worker is not stopped; raising the generation just makes its outcome stale.
  ++generation_;
  request_.reset();
  if (host_) host_->setRequest(std::nullopt);
  setPhase(ScreenshotTranslationPhase::of(Kind::idle));
}

} // namespace olvu
