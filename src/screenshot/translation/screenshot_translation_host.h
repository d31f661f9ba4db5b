#pragma once

#include "screenshot/translation/screenshot_translation_types.h"
#include "screenshot/translation/translator.h"

#include "foundation/delayed_call.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace olvu {

class Clock;
class LanguageModel;

// Runs the editor's current translation request through a `Translator`: prepare, one batch,
// polishing, and reports that each carry the request's id (the receiver filters them). A
// request runs once per id; clearing or replacing it stops the engine of the running one. A
// run still going after 45 s reports a timeout and goes on. GUI thread.
class ScreenshotTranslationTaskHost final : public QObject {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds timeout{45000};

  ScreenshotTranslationTaskHost(Translator& translator, LanguageModel* languageModel, Clock& clock,
                                QObject* parent = nullptr);
  ~ScreenshotTranslationTaskHost() override;

  std::function<void(const QUuid&)> onPreparingLanguageResources;
  std::function<void(const QUuid&)> onTranslating;
  std::function<void(const QUuid&)> onPolishing;
  std::function<void(const QUuid&, const QList<ScreenshotTranslatedTextRegion>&)> onResult;
  std::function<void(const QUuid&, const QString&)> onFailure;

  void setRequest(const std::optional<ScreenshotTranslationRequest>& request);
  std::optional<QUuid> activeRequestID() const { return activeRequestID_; }

  // The batch's responses mapped back onto the regions (pure).
  static QList<ScreenshotTranslatedTextRegion>
  translatedRegions(const QList<ScreenshotSourceTextRegion>& regions,
                    const QList<TranslationResponse>& responses);
  // The user-facing text of a failure.
  static QString resolvedTranslationErrorMessage(const TranslationError& error);

private:
  struct Run;
  void start(const ScreenshotTranslationRequest& request);
  void stopRun();
  void translate(const std::shared_ptr<Run>& run);
  void polish(const std::shared_ptr<Run>& run, QList<ScreenshotTranslatedTextRegion> regions,
              qsizetype next);
  void fail(const std::shared_ptr<Run>& run, const TranslationError& error);
  void finish(const std::shared_ptr<Run>& run);

  Translator& translator_;
  LanguageModel* languageModel_ = nullptr;
  Clock& clock_;
  std::optional<QUuid> activeRequestID_;
  std::shared_ptr<Run> run_;
};

} // namespace olvu
