#pragma once

#include "analysis/content_analysis.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>
#include <list>
#include <memory>

namespace olvu {

class SerialExecutor;
class WorkerLane;
class WorkerPool;

// The one place cards and previews get a text's analysis from. Detection runs on the worker
// pool, highlighting on one serial worker that owns the highlighter (its state is not
// thread-safe); results come back on the GUI thread, are kept in a least-recently-used
// cache and announced through `analysisChanged`. Use on the GUI thread.
class ContentAnalysisService : public QObject {
  Q_OBJECT
public:
  using Highlighter =
      std::function<HighlightedCode(const QString& text, const QString& languageKey)>;
  // The detectors, replaceable so tests can watch where they run.
  struct Detectors {
    std::function<std::optional<QuickPasteCodeLanguage>(const QString&, ClipboardContentType)>
        language;
    std::function<SensitiveContentMatches(const QString&)> sensitive;
  };
  static Detectors standardDetectors();

  static constexpr int defaultCapacity = 256;

  // Without a highlighter, code is named but never highlighted.
  explicit ContentAnalysisService(Highlighter highlighter = {}, QObject* parent = nullptr);
  ContentAnalysisService(Highlighter highlighter, Detectors detectors, WorkerPool& pool,
                         int capacity, QObject* parent = nullptr);
  // Waits for the detection and highlighting already started; their results are dropped.
  ~ContentAnalysisService() override;

  // What is known of the text now; a text not analysed yet comes back pending and its
  // analysis starts. `analysisChanged` tells when there is more.
  ContentAnalysis analysis(const QString& text, ClipboardContentType contentType,
                           bool maskingEnabled);
  ContentAnalysis analysis(const ContentAnalysisKey& key, const QString& text);

Q_SIGNALS:
  void analysisChanged(const olvu::ContentAnalysisKey& key);

private:
  struct Detection {
    std::optional<QuickPasteCodeLanguage> language;
    SensitiveContentMatches matches;
  };
  struct Entry {
    ContentAnalysisKey key;
    ContentAnalysis analysis;
  };

  void detectionFinished(const ContentAnalysisKey& key, const QString& text, Detection detection);
  void highlightingFinished(const ContentAnalysisKey& key, HighlightedCode code);
  ContentAnalysis* cached(const ContentAnalysisKey& key);
  void store(const ContentAnalysisKey& key, const ContentAnalysis& analysis);

  Detectors detectors_;
  int capacity_;
  bool highlights_;
  std::list<Entry> entries_; // most recently used first
  QHash<ContentAnalysisKey, std::list<Entry>::iterator> index_;
  QSet<ContentAnalysisKey> detecting_;
  std::unique_ptr<WorkerLane> detection_;
  std::unique_ptr<SerialExecutor> highlighting_;
  // Owned by the highlighting worker: only ever called there.
  std::shared_ptr<Highlighter> highlighter_;
};

} // namespace olvu
