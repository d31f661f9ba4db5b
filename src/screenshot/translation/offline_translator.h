#pragma once

#include "screenshot/translation/translator.h"

#include <QString>

namespace olvu {

class WorkerPool;

// The engines Debian packages for offline use: OpenCC between simplified and traditional
// Chinese, Apertium from Spanish to English and to French. Every other pair is unsupported.
class OfflineTranslator final : public Translator {
public:
  struct Paths {
    QString openccDataDirectory = QStringLiteral("/usr/share/opencc");
    QString apertiumModesDirectory = QStringLiteral("/usr/share/apertium/modes");
    QString apertiumProgram; // empty: looked up on PATH
  };
  explicit OfflineTranslator(WorkerPool& pool) : OfflineTranslator(pool, Paths{}) {}
  OfflineTranslator(WorkerPool& pool, Paths paths);

  bool isAvailable() const override;
  SessionOrError session(const std::optional<QString>& source, const QString& target) override;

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
  QString apertiumProgram() const;

  WorkerPool& pool_;
  Paths paths_;
};

} // namespace olvu
