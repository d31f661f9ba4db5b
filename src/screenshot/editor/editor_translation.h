#pragma once

#include "capture/ocr/ocr_extraction_service.h"
#include "screenshot/translation/screenshot_translation_host.h"
#include "screenshot/translation/screenshot_translation_types.h"

#include <QImage>
#include <QObject>

#include <functional>
#include <optional>

namespace olvu {

class Clock;
class Translator;
class WorkerPool;

// What the editor's translation needs from the app. `recognize` runs on a worker; it is told
// the target language, which decides the languages worth reading.
struct EditorTranslationServices {
  Translator* translator = nullptr;
  std::function<OCRRegionReading(const QImage&, const QString& targetLanguage)> recognize;
  std::function<QString()> targetLanguage; // "zh-Hans", "zh-Hant", "en", "ja", "fr", "de"
};

// The editor's translation of its crop: the rendered crop recognised on a worker, its language
// identified, then either shown as it is (already the target language) or handed to the
// translation host; the phase drives the overlay. Reports of a job that is no longer the
// current one change nothing. GUI thread.
class EditorTranslation final : public QObject {
  Q_OBJECT
public:
  EditorTranslation(EditorTranslationServices services, WorkerPool& pool, Clock& clock,
                    QObject* parent = nullptr);

  // Starts on the rendered crop (`render` is asked for it on the worker pool) of `cropSize`
  // points; only from idle or a failure.
  void begin(std::function<QImage()> render, const QSizeF& cropSize);
  void dismiss();

  const ScreenshotTranslationPhase& phase() const { return phase_; }
  const std::optional<ScreenshotTranslationRequest>& request() const { return request_; }
  bool isActive() const { return phase_.kind != ScreenshotTranslationPhase::Kind::idle; }

  // The recognition's outcome applied to the phase (pure apart from the request it makes).
  struct Recognised {
    std::optional<OCRRegionExtractionResult> result;
    bool encodeFailed = false;
    bool timedOut = false;
    std::optional<QString> language;
  };
  void applyRecognition(const Recognised& recognised, const QSizeF& cropSize,
                        const QString& target);

Q_SIGNALS:
  void changed();

private:
  QString targetLanguage() const;
  void setPhase(ScreenshotTranslationPhase phase);
  bool isCurrent(const QUuid& id) const { return request_ && request_->id == id; }

  EditorTranslationServices services_;
  WorkerPool& pool_;
  ScreenshotTranslationTaskHost* host_ = nullptr;
  ScreenshotTranslationPhase phase_;
  std::optional<ScreenshotTranslationRequest> request_;
  quint64 generation_ = 0; // a recognition of an older generation is dropped
};

} // namespace olvu
