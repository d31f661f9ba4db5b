/*
 * Translates text segments with locally installed tools: OpenCC between the two Chinese scripts,
 * Apertium from Spanish into English or French. engineFor chooses the tool for a pair and session
 * wraps it: an OpenCC session converts each batch on the worker pool, while an Apertium session
 * writes to a process chain that the translator builds once per mode and shares between sessions.
 * Callers prepare a session before translating, and a cancelled session withholds its results.
 */
#include "screenshot/translation/offline_translator.h"

#include "foundation/clock.h"
#include "foundation/worker_pool.h"
#include "screenshot/translation/apertium_mode.h"
#include "screenshot/translation/null_flush_pipeline.h"
#include "screenshot/translation/opencc_library.h"
#include "screenshot/translation/screenshot_translation_rules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

namespace olvu {

namespace {

using Kind = TranslationError::Kind;

// Answers on a later turn of the asking thread, and not at all once the session is gone.
void later(QObject* context, std::function<void()> f) {
  QTimer::singleShot(0, context, std::move(f));
}

// OpenCC converts on a worker; its dictionaries are read per batch.
class OpenCCSession final : public TranslationSession {
public:
  OpenCCSession(WorkerPool& pool, QString configPath) : pool_(pool), path_(std::move(configPath)) {}
  // Only the configuration file is checked here. The library is first asked for in translate, so
  // its absence shows up there as a failed batch.
  void prepare(std::function<void(std::optional<TranslationError>)> done) override {
    const bool ok = QFileInfo::exists(path_);
    later(&context_, [this, ok, done] {
      // Tested when the answer is due and not when it is queued, so a cancel in between still
      // silences it.
      if (cancelled_) return;
      done(ok ? std::nullopt
              : std::optional<TranslationError>({Kind::unsupportedLanguagePairing, path_}));
    });
  }
  void translate(QList<TranslationSegment> segments,
                 std::function<void(TranslationBatchResult)> done) override {
    // The work runs on copies of the path and segments and does not touch the session, which may
    // be gone before it ends; only the reply reads members.
    pool_.submit(
        [path = path_, segments]() -> TranslationBatchResult {
          const OpenccLibrary* opencc = OpenccLibrary::get();
          if (opencc == nullptr)
            return {{}, TranslationError{Kind::failed, QStringLiteral("OpenCC cannot be loaded")}};
          opencc_t converter = opencc->open(path.toUtf8().constData());
          // OpenCC reports a failed open with the handle -1, not with null.
          if (converter == reinterpret_cast<opencc_t>(-1))
            return {{}, TranslationError{Kind::failed, QString::fromUtf8(opencc->error())}};
          TranslationBatchResult result;
          for (const TranslationSegment& s : segments) {
            const QByteArray in = s.sourceText.toUtf8();
            char* out = opencc->convert_utf8(converter, in.constData(), std::size_t(in.size()));
            // A failure ends the batch but keeps what was converted: if the third of five segments
            // fails, the result carries two responses and the error.
            if (!out) {
              result.error = TranslationError{Kind::failed, QString::fromUtf8(opencc->error())};
              break;
            }
            result.responses.append({s.clientIdentifier, QString::fromUtf8(out)});
            // The buffer belongs to OpenCC's allocator and must go back through its own function,
            // after fromUtf8 has copied it.
            opencc->convert_utf8_free(out);
          }
          // Reached after a break as well, so an opened converter is closed on both outcomes.
          opencc->close(converter);
          return result;
        },
        &context_,
        [this, done](TranslationBatchResult result) {
          if (!cancelled_) done(std::move(result));
        });
  }
  // A conversion already on the worker runs on to its end; only its reply is dropped.
  void cancel() override { cancelled_ = true; }

private:
  WorkerPool& pool_;
  QString path_;
  // The session is no QObject itself; this member is the receiver whose destruction drops the
  // replies still queued.
  QObject context_;
  bool cancelled_ = false;
};

// A batch through the pair's running chain: one block a segment, the answers in order.
class ApertiumSession final : public TranslationSession {
public:
  ApertiumSession(NullFlushPipeline* pipeline, QString mode)
      : pipeline_(pipeline), mode_(std::move(mode)) {}
  // The chain outlives the session and its callback captures this, so the ticket has to be
  // withdrawn before the members go.
  ~ApertiumSession() override { cancel(); }

  void prepare(std::function<void(std::optional<TranslationError>)> done) override {
    const bool ok = pipeline_ != nullptr;
    // Does nothing to a running chain. Success is reported without waiting for the stages to load,
    // so a stage that cannot start shows up in translate.
    if (ok) pipeline_->start();
    later(&context_, [this, ok, done] {
      if (cancelled_) return;
      done(ok ? std::nullopt
              : std::optional<TranslationError>({Kind::unsupportedLanguagePairing, mode_}));
    });
  }

  void translate(QList<TranslationSegment> segments,
                 std::function<void(TranslationBatchResult)> done) override {
    if (!pipeline_) {
      later(&context_, [this, done] {
        if (!cancelled_) done({{}, TranslationError{Kind::failed, mode_}});
      });
      return;
    }
    // One block for each segment, so answer i belongs to segment i. block turns NULs into spaces,
    // which keeps a segment from splitting into two blocks.
    QList<QByteArray> blocks;
    for (const TranslationSegment& s : segments)
      blocks.append(ApertiumMode::block(s.sourceText));
    ticket_ = pipeline_->submit(std::move(blocks), [this, segments,
                                                    done](NullFlushPipeline::Answers answers) {
      using Outcome = NullFlushPipeline::Outcome;
      if (cancelled_) return;
      if (answers.outcome != Outcome::answered)
        return done(
            {{},
             TranslationError{answers.outcome == Outcome::timedOut ? Kind::timedOut : Kind::failed,
                              mode_ + u' ' + answers.detail}});
      TranslationBatchResult result;
      for (qsizetype i = 0; i < segments.size() && i < answers.blocks.size(); ++i)
        result.responses.append(
            {segments[i].clientIdentifier, ApertiumMode::text(answers.blocks[i])});
      done(std::move(result));
    });
  }

  void cancel() override {
    cancelled_ = true;
    // The shared chain keeps running for other sessions; it still reads off the answers to blocks
    // already sent.
    if (pipeline_ && ticket_) pipeline_->cancel(*ticket_);
  }

private:
  // Owned by the translator; null if the mode gave no chain, and it turns null when the translator
  // is destroyed.
  QPointer<NullFlushPipeline> pipeline_;
  QString mode_;
  QObject context_;
  std::optional<quint64> ticket_;
  bool cancelled_ = false;
};

} // namespace

OfflineTranslator::OfflineTranslator(WorkerPool& pool, Paths paths)
    : OfflineTranslator(pool, std::move(paths), Clock::system()) {}

OfflineTranslator::OfflineTranslator(WorkerPool& pool, Paths paths, Clock& clock)
    : pool_(pool), paths_(std::move(paths)), clock_(clock) {}

OfflineTranslator::~OfflineTranslator() = default;

// Pairs have a direction: es to en has an engine, en to es has none. The name is a configuration
// file for OpenCC and a mode file without its suffix for Apertium.
std::optional<OfflineTranslator::Engine> OfflineTranslator::engineFor(const QString& source,
                                                                      const QString& target) {
  const auto is = [](const QString& a, const char* b) {
    return ScreenshotTranslationRules::languagesMatch(a, QLatin1String(b));
  };
  if (is(source, "zh-Hant") && is(target, "zh-Hans"))
    return Engine{Engine::Kind::opencc, QStringLiteral("t2s.json")};
  if (is(source, "zh-Hans") && is(target, "zh-Hant"))
    return Engine{Engine::Kind::opencc, QStringLiteral("s2t.json")};
  if (is(source, "es") && is(target, "en"))
    return Engine{Engine::Kind::apertium, QStringLiteral("spa-eng")};
  if (is(source, "es") && is(target, "fr"))
    return Engine{Engine::Kind::apertium, QStringLiteral("es-fr")};
  return std::nullopt;
}

// Sources that can be translated come first and the target last: "en" gives es, en.
QStringList OfflineTranslator::recognitionLanguages(const QString& target) {
  QStringList languages;
  for (const char* source : {"es", "zh-Hant", "zh-Hans"})
    if (engineFor(QLatin1String(source), target)) languages.append(QLatin1String(source));
  languages.append(target);
  return languages;
}

// Looks for the data file only; whether the library loads or a mode's programs exist is found out
// later.
bool OfflineTranslator::isInstalled(const Engine& engine) const {
  if (engine.kind == Engine::Kind::opencc)
    return QFileInfo::exists(QDir(paths_.openccDataDirectory).filePath(engine.name));
  return QFileInfo::exists(QDir(paths_.apertiumModesDirectory).filePath(engine.name + ".mode"));
}

NullFlushPipeline* OfflineTranslator::pipeline(const QString& mode) {
  if (const auto found = pipelines_.find(mode); found != pipelines_.end())
    return found->second.get();
  // The entry is made before the checks, so a mode that fails one stays null and later calls
  // return that without reading the file again.
  std::unique_ptr<NullFlushPipeline>& made = pipelines_[mode];
  // A mode file is a line of a few hundred bytes; anything else is not one.
  constexpr qint64 kMaxModeFile = 64 * 1024;
  QFile file(QDir(paths_.apertiumModesDirectory).filePath(mode + ".mode"));
  if (!QFileInfo(file).isFile() || file.size() > kMaxModeFile || !file.open(QIODevice::ReadOnly))
    return nullptr;
  std::optional<QList<PipelineStage>> stages =
      ApertiumMode::nullFlushStages(QString::fromUtf8(file.read(kMaxModeFile)));
  if (!stages) return nullptr;
  for (PipelineStage& stage : *stages) {
    // Resolved through PATH now, so a missing program means no chain at all instead of one that
    // breaks when started.
    stage.program = QStandardPaths::findExecutable(stage.program);
    if (stage.program.isEmpty()) return nullptr;
  }
  NullFlushPipeline::Options options{.answerTimeout = apertiumAnswerTimeout,
                                     .idleShutdown = apertiumIdleShutdown};
  // Its programs read text in UTF-8 whatever the desktop's locale.
  options.environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  made = std::make_unique<NullFlushPipeline>(std::move(*stages), clock_, std::move(options));
  return made.get();
}

void OfflineTranslator::warmUp(const QString& target) {
  for (const char* source : {"es", "zh-Hant", "zh-Hans"}) {
    const std::optional<Engine> engine = engineFor(QLatin1String(source), target);
    // OpenCC is passed over, as it has no process to start ahead. A warmed chain that gets no work
    // ends after its idle time.
    if (engine && engine->kind == Engine::Kind::apertium)
      if (NullFlushPipeline* chain = pipeline(engine->name)) chain->start();
  }
}

bool OfflineTranslator::isAvailable() const {
  // Each pair listed here needs a branch in engineFor, because the result is dereferenced
  // unchecked.
  for (const auto& [s, t] : {std::pair{"zh-Hant", "zh-Hans"}, std::pair{"zh-Hans", "zh-Hant"},
                             std::pair{"es", "en"}, std::pair{"es", "fr"}})
    if (isInstalled(*engineFor(QLatin1String(s), QLatin1String(t)))) return true;
  return false;
}

Translator::SessionOrError OfflineTranslator::session(const std::optional<QString>& source,
                                                      const QString& target) {
  if (!source) return {nullptr, {Kind::unableToIdentifyLanguage, {}}};
  const std::optional<Engine> engine = engineFor(*source, target);
  if (!engine) return {nullptr, {Kind::unsupportedLanguagePairing, *source + "→" + target}};
  if (engine->kind == Engine::Kind::opencc)
    return {std::make_unique<OpenCCSession>(
                pool_, QDir(paths_.openccDataDirectory).filePath(engine->name)),
            {}};
  // pipeline may give null; the session is made all the same, and its prepare then reports the
  // pair as unsupported.
  return {std::make_unique<ApertiumSession>(pipeline(engine->name), engine->name), {}};
}

} // namespace olvu
