#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace olvu {

struct TranslationError {
  enum class Kind {
    nothingToTranslate,
    unsupportedSourceLanguage,
    unsupportedTargetLanguage,
    unsupportedLanguagePairing,
    unableToIdentifyLanguage,
    cancelled,
    timedOut, // the engine gave no answer in time
    failed,
  };
  Kind kind = Kind::failed;
  QString detail; // for the log
};

struct TranslationSegment {
  QString clientIdentifier;
  QString sourceText;
};

struct TranslationResponse {
  QString clientIdentifier;
  QString targetText;
};

struct TranslationBatchResult {
  QList<TranslationResponse> responses; // any order
  std::optional<TranslationError> error;
};

// One language pair's engine for one job. Answers come back on the thread that asked, on a
// later event-loop turn; after `cancel` nothing more is answered (a running engine is
// stopped).
class TranslationSession {
public:
  virtual ~TranslationSession() = default;
  // Makes the pair's resources available (nothing is downloaded).
  virtual void prepare(std::function<void(std::optional<TranslationError>)> done) = 0;
  // One call for the whole batch.
  virtual void translate(QList<TranslationSegment> segments,
                         std::function<void(TranslationBatchResult)> done) = 0;
  virtual void cancel() = 0;
};

// The translation engines on this machine.
class Translator {
public:
  virtual ~Translator() = default;
  // At least one engine is installed (the editor shows its translate button only then).
  virtual bool isAvailable() const = 0;
  // An engine for the pair, or why there is none.
  struct SessionOrError {
    std::unique_ptr<TranslationSession> session;
    TranslationError error;
  };
  virtual SessionOrError session(const std::optional<QString>& source, const QString& target) = 0;
  // A translation into `target` is likely soon: engines slow to start may start now.
  virtual void warmUp(const QString& target) { (void)target; }
};

} // namespace olvu
