#pragma once

#include "screenshot/translation/translator.h"

#include <QString>

#include <chrono>
#include <map>
#include <memory>

namespace olvu {

class Clock;
class NullFlushPipeline;
class WorkerPool;

// The engines Debian packages for offline use: OpenCC between simplified and traditional
// Chinese, Apertium from Spanish to English and to French. Every other pair is unsupported.
// An Apertium pair runs as its mode's chain of programs kept running between translations
// (their data loads once, not at every run), started when a translation into its target
// begins and ended after `apertiumIdleShutdown` without use. GUI thread.
class OfflineTranslator final : public Translator {
public:
  struct Paths {
    QString openccDataDirectory = QStringLiteral("/usr/share/opencc");
    QString apertiumModesDirectory = QStringLiteral("/usr/share/apertium/modes");
  };
  // A translation through a running chain answers in milliseconds; its start under heavy load
  // takes seconds. Longer without an answer, the chain is taken as stuck.
  static constexpr std::chrono::milliseconds apertiumAnswerTimeout{40000};
  static constexpr std::chrono::milliseconds apertiumIdleShutdown{60000};

  explicit OfflineTranslator(WorkerPool& pool) : OfflineTranslator(pool, Paths{}) {}
  OfflineTranslator(WorkerPool& pool, Paths paths);
  OfflineTranslator(WorkerPool& pool, Paths paths, Clock& clock);
  ~OfflineTranslator() override;

  bool isAvailable() const override;
  SessionOrError session(const std::optional<QString>& source, const QString& target) override;
  // Starts the Apertium chains that translate into `target`.
  void warmUp(const QString& target) override;

  // Which engine serves a pair: the OpenCC configuration, or the Apertium mode; none.
  struct Engine {
    enum class Kind { opencc, apertium } kind;
    QString name; // "t2s.json", "spa-eng", ...
    bool operator==(const Engine&) const = default;
  };
  static std::optional<Engine> engineFor(const QString& source, const QString& target);
  // The languages worth reading in a crop to be translated into `target`, most likely
  // first: those an engine brings into it, then the target itself (text already in it is
  // shown as it is). Reading with the right models is both faster and truer than reading
  // with the desktop's: a Spanish crop read as English loses its accents.
  static QStringList recognitionLanguages(const QString& target);

private:
  bool isInstalled(const Engine& engine) const;
  // The running (or startable) chain of an Apertium mode; null when its mode file cannot be
  // run (missing, not a plain chain, a program not installed).
  NullFlushPipeline* pipeline(const QString& mode);

  WorkerPool& pool_;
  Paths paths_;
  Clock& clock_;
  std::map<QString, std::unique_ptr<NullFlushPipeline>> pipelines_;
};

} // namespace olvu
