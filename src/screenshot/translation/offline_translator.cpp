#include "screenshot/translation/offline_translator.h"

#include "foundation/worker_pool.h"
#include "screenshot/translation/opencc_library.h"
#include "screenshot/translation/screenshot_translation_rules.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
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
  void prepare(std::function<void(std::optional<TranslationError>)> done) override {
    const bool ok = QFileInfo::exists(path_);
    later(&context_, [this, ok, done] {
      if (cancelled_) return;
      done(ok ? std::nullopt
              : std::optional<TranslationError>({Kind::unsupportedLanguagePairing, path_}));
    });
  }
  void translate(QList<TranslationSegment> segments,
                 std::function<void(TranslationBatchResult)> done) override {
    pool_.submit(
        [path = path_, segments]() -> TranslationBatchResult {
          const OpenccLibrary* opencc = OpenccLibrary::get();
          if (opencc == nullptr)
            return {{}, TranslationError{Kind::failed, QStringLiteral("OpenCC cannot be loaded")}};
          opencc_t converter = opencc->open(path.toUtf8().constData());
          if (converter == reinterpret_cast<opencc_t>(-1))
            return {{}, TranslationError{Kind::failed, QString::fromUtf8(opencc->error())}};
          TranslationBatchResult result;
          for (const TranslationSegment& s : segments) {
            const QByteArray in = s.sourceText.toUtf8();
            char* out = opencc->convert_utf8(converter, in.constData(), std::size_t(in.size()));
            if (!out) {
              result.error = TranslationError{Kind::failed, QString::fromUtf8(opencc->error())};
              break;
            }
            result.responses.append({s.clientIdentifier, QString::fromUtf8(out)});
            opencc->convert_utf8_free(out);
          }
          opencc->close(converter);
          return result;
        },
        &context_,
        [this, done](TranslationBatchResult result) {
          if (!cancelled_) done(std::move(result));
        });
  }
  void cancel() override { cancelled_ = true; }

private:
  WorkerPool& pool_;
  QString path_;
  QObject context_;
  bool cancelled_ = false;
};

// Apertium runs once a batch (it takes over a second to start): one segment a line on its
// input, the lines of its output mapped back in order.
class ApertiumSession final : public TranslationSession {
public:
  ApertiumSession(QString program, QString modeFile, QString mode)
      : program_(std::move(program)), modeFile_(std::move(modeFile)), mode_(std::move(mode)) {}
  ~ApertiumSession() override { cancel(); }

  void prepare(std::function<void(std::optional<TranslationError>)> done) override {
    const bool ok = !program_.isEmpty() && QFileInfo::exists(modeFile_);
    later(&context_, [this, ok, done] {
      if (cancelled_) return;
      done(ok ? std::nullopt
              : std::optional<TranslationError>({Kind::unsupportedLanguagePairing, mode_}));
    });
  }

  void translate(QList<TranslationSegment> segments,
                 std::function<void(TranslationBatchResult)> done) override {
    process_ = new QProcess(&context_);
    QProcess* process = process_;
    QObject::connect(
        process, &QProcess::finished, &context_,
        [this, process, segments, done](int code, QProcess::ExitStatus status) {
          process->deleteLater();
          if (process_ == process) process_ = nullptr;
          if (status != QProcess::NormalExit || code != 0)
            return done({{},
                         TranslationError{Kind::failed,
                                          QString::fromUtf8(process->readAllStandardError())}});
          QStringList lines = QString::fromUtf8(process->readAllStandardOutput()).split(u'\n');
          while (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
          if (lines.size() != segments.size())
            return done({{}, TranslationError{Kind::failed, QStringLiteral("line count")}});
          TranslationBatchResult result;
          for (qsizetype i = 0; i < segments.size(); ++i)
            result.responses.append({segments[i].clientIdentifier, lines[i]});
          done(std::move(result));
        });
    QObject::connect(process, &QProcess::errorOccurred, &context_,
                     [this, process, done](QProcess::ProcessError error) {
                       if (error != QProcess::FailedToStart) return;
                       process->deleteLater();
                       if (process_ == process) process_ = nullptr;
                       done({{}, TranslationError{Kind::failed, process->errorString()}});
                     });
    QByteArray input;
    for (const TranslationSegment& s : segments) {
      QString line = s.sourceText;
      line.replace(u'\n', u' ').replace(u'\r', u' ');
      input += line.toUtf8() + '\n';
    }
    // An argument list, never a shell: the text reaches the program only on its input.
    process->start(program_,
                   {QStringLiteral("-u"), QStringLiteral("-f"), QStringLiteral("txt"), mode_});
    process->write(input);
    process->closeWriteChannel();
  }

  void cancel() override {
    cancelled_ = true;
    if (process_) {
      QObject::disconnect(process_, nullptr, &context_, nullptr);
      process_->kill();
      process_->waitForFinished(1000);
    }
  }

private:
  QString program_;
  QString modeFile_;
  QString mode_;
  QObject context_;
  QPointer<QProcess> process_;
  bool cancelled_ = false;
};

} // namespace

OfflineTranslator::OfflineTranslator(WorkerPool& pool, Paths paths)
    : pool_(pool), paths_(std::move(paths)) {}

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

QStringList OfflineTranslator::recognitionLanguages(const QString& target) {
  QStringList languages;
  for (const char* source : {"es", "zh-Hant", "zh-Hans"})
    if (engineFor(QLatin1String(source), target)) languages.append(QLatin1String(source));
  languages.append(target);
  return languages;
}

QString OfflineTranslator::apertiumProgram() const {
  return paths_.apertiumProgram.isEmpty()
             ? QStandardPaths::findExecutable(QStringLiteral("apertium"))
             : paths_.apertiumProgram;
}

bool OfflineTranslator::isInstalled(const Engine& engine) const {
  if (engine.kind == Engine::Kind::opencc)
    return QFileInfo::exists(QDir(paths_.openccDataDirectory).filePath(engine.name));
  return !apertiumProgram().isEmpty() &&
         QFileInfo::exists(QDir(paths_.apertiumModesDirectory).filePath(engine.name + ".mode"));
}

bool OfflineTranslator::isAvailable() const {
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
  return {std::make_unique<ApertiumSession>(
              apertiumProgram(),
              QDir(paths_.apertiumModesDirectory).filePath(engine->name + ".mode"), engine->name),
          {}};
}

} // namespace olvu
