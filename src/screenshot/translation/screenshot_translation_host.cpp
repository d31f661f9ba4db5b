/*
 * Drives one translation request at a time through a chain of callbacks: open a session, prepare
 * it, translate the regions in one batch, then polish them one by one. `run_` points at the
 * current run; each session or model callback holds its own run and compares it with `run_` first,
 * so an answer to a replaced request goes nowhere. A report may itself replace the request, so the
 * comparison is repeated where work follows a report. A run ends in `finish` or `stopRun`, which
 * both cancel the timeout and release the session on a later turn.
 */
#include "screenshot/translation/screenshot_translation_host.h"

#include "foundation/app_localization.h"
#include "screenshot/translation/screenshot_translation_rules.h"
#include "screenshot/translation/translation_polish.h"

#include <QHash>
#include <QTimer>

namespace olvu {

// What one request needs while it runs. The callbacks share it, so a run that was replaced stays
// valid until the last of them lets go.
struct ScreenshotTranslationTaskHost::Run {
  ScreenshotTranslationRequest request;
  std::unique_ptr<TranslationSession> session;
  DelayedCall::Handle timeout;
  // Read by the timeout callback, which asks whether its own run is over rather than comparing
  // with `run_`.
  bool ended = false;
};

ScreenshotTranslationTaskHost::ScreenshotTranslationTaskHost(Translator& translator,
                                                             LanguageModel* languageModel,
                                                             Clock& clock, QObject* parent)
    : QObject(parent), translator_(translator), languageModel_(languageModel), clock_(clock) {}

ScreenshotTranslationTaskHost::~ScreenshotTranslationTaskHost() {
  if (run_ && run_->session) run_->session->cancel();
}

// An id already active is ignored even after its run has finished or failed, because `finish`
// leaves `activeRequestID_` set. Running the same regions again takes a new id, or a clear in
// between.
void ScreenshotTranslationTaskHost::setRequest(
    const std::optional<ScreenshotTranslationRequest>& request) {
  if (!request) {
    activeRequestID_.reset();
    stopRun();
    return;
  }
  if (activeRequestID_ == request->id) return;
  activeRequestID_ = request->id;
  stopRun();
  start(*request);
}

void ScreenshotTranslationTaskHost::stopRun() {
  // `run_` is emptied before the session is cancelled, so an answer arriving from inside `cancel`
  // fails the callbacks' comparison and reports nothing.
  std::shared_ptr<Run> run = std::move(run_);
  if (!run) return;
  run->ended = true;
  run->timeout.cancel();
  if (run->session) run->session->cancel();
  // Released on a later turn: this may be called from inside one of the session's answers.
  QTimer::singleShot(0, this, [run] {});
}

void ScreenshotTranslationTaskHost::start(const ScreenshotTranslationRequest& request) {
  auto run = std::make_shared<Run>();
  run->request = request;
  run_ = run;
  const QUuid id = request.id;
  // Held weakly, so that the pending timeout does not itself keep a finished run and its session
  // alive.
  std::weak_ptr<Run> weak = run;
  // One deadline, counted from here, covers preparation, the batch and all polishing. Twenty
  // regions polished at 2 s each use 40 of the 45 s by themselves.
  run->timeout = DelayedCall::schedule(clock_, this, timeout, [this, weak, id] {
    const auto r = weak.lock();
    if (!r || r->ended) return;
    // The run goes on; its later reports still carry its id.
    if (onFailure)
      onFailure(id, AppLocalization::currentString(QStringLiteral("翻译超时，请重试")));
  });
  // Reports start on a later turn, never inside the caller's own change.
  QTimer::singleShot(0, this, [this, run, id] {
    // The request can be cleared or replaced before this turn comes, and again inside the report
    // below, hence a check on each side of it. With `this` as the timer's context, Qt drops the
    // call if the host is gone.
    if (run_ != run) return;
    if (onPreparingLanguageResources) onPreparingLanguageResources(id);
    if (run_ != run) return;
    auto made = translator_.session(run->request.sourceLanguageIdentifier,
                                    run->request.targetLanguageIdentifier);
    if (!made.session) return fail(run, made.error);
    // Stored in the run before `prepare`, so that `stopRun` can cancel the engine while it is
    // still preparing.
    run->session = std::move(made.session);
    run->session->prepare([this, run, id](std::optional<TranslationError> error) {
      if (run_ != run) return;
      if (error) return fail(run, *error);
      if (onTranslating) onTranslating(id);
      if (run_ == run) translate(run);
    });
  });
}

void ScreenshotTranslationTaskHost::translate(const std::shared_ptr<Run>& run) {
  const auto polishing = [this, run](QList<ScreenshotTranslatedTextRegion> regions) {
    if (onPolishing) onPolishing(run->request.id);
    if (run_ == run) polish(run, std::move(regions), 0);
  };
  // With no regions the batch is skipped, but polishing and an empty result are still reported:
  // `polish` starts with `next` 0, which is not below size 0.
  if (run->request.regions.isEmpty()) return polishing({});
  // The region's id travels as the segment's identifier, and `translatedRegions` parses it back,
  // so the answers need not keep the order of the regions.
  QList<TranslationSegment> segments;
  for (const auto& region : run->request.regions)
    segments.append({region.id.toString(QUuid::WithoutBraces), region.text});
  run->session->translate(std::move(segments), [this, run, polishing](TranslationBatchResult r) {
    if (run_ != run) return;
    if (r.error) return fail(run, *r.error);
    polishing(translatedRegions(run->request.regions, r.responses));
  });
}

// Handles one region, then calls itself for the next, so one model request runs at a time and the
// result is reported once. Three regions take `next` through 0, 1 and 2; at 3 the run ends.
void ScreenshotTranslationTaskHost::polish(const std::shared_ptr<Run>& run,
                                           QList<ScreenshotTranslatedTextRegion> regions,
                                           qsizetype next) {
  if (next >= regions.size()) {
    if (onResult) onResult(run->request.id, regions);
    return finish(run);
  }
  const QString trimmed = regions[next].translatedText.trimmed();
  // A blank translation is passed over unchanged, without asking the model.
  if (trimmed.isEmpty()) return polish(run, std::move(regions), next + 1);
  const QString source = regions[next].sourceText;
  ScreenshotTranslationPolish::polishedText(
      languageModel_, source, trimmed, run->request.targetLanguageIdentifier,
      [this, run, regions, next, trimmed](std::optional<QString> polished) mutable {
        if (run_ != run) return;
        // No polished text means the direct translation stays, so a failing model never fails the
        // run.
        regions[next].translatedText = polished.value_or(trimmed);
        polish(run, std::move(regions), next + 1);
      });
}

// Having nothing to translate counts as a result, not a failure: the source texts are handed back
// as they are, without polishing.
void ScreenshotTranslationTaskHost::fail(const std::shared_ptr<Run>& run,
                                         const TranslationError& error) {
  if (error.kind == TranslationError::Kind::nothingToTranslate) {
    if (onResult)
      onResult(run->request.id, ScreenshotTranslationRules::untranslated(run->request.regions));
  } else if (onFailure) {
    onFailure(run->request.id, resolvedTranslationErrorMessage(error));
  }
  finish(run);
}

void ScreenshotTranslationTaskHost::finish(const std::shared_ptr<Run>& run) {
  run->ended = true;
  run->timeout.cancel();
  // The report just made may have set another request. Then `run_` holds a different run or none,
  // and `stopRun` has already released this one.
  if (run_ != run) return;
  // This can run inside one of the session's own callbacks, so the last reference is kept until a
  // later turn.
  std::shared_ptr<Run> done = std::move(run_);
  QTimer::singleShot(0, this, [done] {});
}

// Walks the regions, not the responses, so the result keeps their number and order. For regions A,
// B, C and answers C, A, C, the first C counts and B keeps its source text. A blank answer stays
// blank.
QList<ScreenshotTranslatedTextRegion>
ScreenshotTranslationTaskHost::translatedRegions(const QList<ScreenshotSourceTextRegion>& regions,
                                                 const QList<TranslationResponse>& responses) {
  QHash<QUuid, QString> byId;
  for (const TranslationResponse& response : responses) {
    const QUuid id(response.clientIdentifier);
    // An unreadable id is dropped; of two answers for one id the first counts.
    if (!id.isNull() && !byId.contains(id)) byId.insert(id, response.targetText);
  }
  QList<ScreenshotTranslatedTextRegion> out;
  for (const auto& region : regions) {
    const QString text = byId.value(region.id, region.text);
    const QString trimmed = text.trimmed();
    out.append({region.id, region.text, trimmed.isEmpty() ? text : trimmed, region.rect,
                region.sourceLineHeight});
  }
  return out;
}

QString
ScreenshotTranslationTaskHost::resolvedTranslationErrorMessage(const TranslationError& error) {
  using Kind = TranslationError::Kind;
  // `fail` deals with `nothingToTranslate` before asking for a message, so that case matters only
  // to other callers, who get the general text.
  switch (error.kind) {
  case Kind::unsupportedSourceLanguage:
  case Kind::unsupportedTargetLanguage:
  case Kind::unsupportedLanguagePairing:
    return AppLocalization::currentString(QStringLiteral("当前语言暂不支持翻译"));
  case Kind::unableToIdentifyLanguage:
    return AppLocalization::currentString(QStringLiteral("无法识别原文语言"));
  case Kind::cancelled:
    return AppLocalization::currentString(QStringLiteral("翻译已取消"));
  case Kind::timedOut:
    return AppLocalization::currentString(QStringLiteral("翻译超时，请重试"));
  case Kind::nothingToTranslate:
  case Kind::failed:
    break;
  }
  return AppLocalization::currentString(QStringLiteral("翻译失败"));
}

} // namespace olvu
