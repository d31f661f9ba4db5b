/*
 * Answers each request at once with what is known so far and has the rest worked out by submitted
 * jobs. A cache miss starts a detection; its result is stored, may start a highlighting, and is
 * announced by analysisChanged, which is emitted again when the highlighted code is in. The cache
 * is a list in order of use, with an index of iterators into it, and is bounded by the capacity.
 */
#include "analysis/content_analysis_service.h"

#include "analysis/quick_paste_code_language_detector.h"
#include "analysis/sensitive_content_detector.h"
#include "foundation/serial_executor.h"
#include "foundation/worker_lane.h"
#include "foundation/worker_pool.h"

namespace olvu {
namespace {

// Cards come in screenfuls; a few detections side by side keep the pool free for the rest.
constexpr int kParallelDetections = 2;

} // namespace

ContentAnalysisService::Detectors ContentAnalysisService::standardDetectors() {
  return {&QuickPasteCodeLanguageDetector::detectLanguage, &SensitiveContentDetector::matches};
}

ContentAnalysisService::ContentAnalysisService(Highlighter highlighter, QObject* parent)
    : ContentAnalysisService(std::move(highlighter), standardDetectors(), workerPool(),
                             defaultCapacity, parent) {}

// The capacity is at least 1, as with 0 store() would drop the entry it has just added.
// highlights_ tests the highlighter that highlighter_ later moves from, so it must stay declared
// before it in the class.
ContentAnalysisService::ContentAnalysisService(Highlighter highlighter, Detectors detectors,
                                               WorkerPool& pool, int capacity, QObject* parent)
    : QObject(parent), detectors_(std::move(detectors)), capacity_(std::max(1, capacity)),
      highlights_(bool(highlighter)), detection_(std::make_unique<WorkerLane>(
                                          pool, kParallelDetections, WorkPriority::Interactive)),
      highlighting_(
          std::make_unique<SerialExecutor>(QStringLiteral("com.brinmoor.olvu.code-highlighting"))),
      highlighter_(std::make_shared<Highlighter>(std::move(highlighter))) {}

// Detection is waited for first, since its results are what submit highlighting.
ContentAnalysisService::~ContentAnalysisService() {
  detection_->waitForIdle();
  highlighting_->waitForIdle();
}

ContentAnalysis ContentAnalysisService::analysis(const QString& text,
                                                 ClipboardContentType contentType,
                                                 bool maskingEnabled) {
  return analysis(ContentAnalysisKey::of(text, contentType, maskingEnabled), text);
}

ContentAnalysis ContentAnalysisService::analysis(const ContentAnalysisKey& key,
                                                 const QString& text) {
  if (const ContentAnalysis* known = cached(key)) return *known;
  ContentAnalysis pending;
  pending.maskingEnabled = key.maskingEnabled;
  // A second request while the detection runs starts no other job; the analysisChanged of the
  // first serves both.
  if (detecting_.contains(key)) return pending;
  detecting_.insert(key);
  // The job gets its own copies of the detectors, the text and the key, so it touches no member of
  // the service; the cache and detecting_ change only in the service's methods.
  detection_->submit(
      [detectors = detectors_, text, key] {
        Detection detection;
        if (detectors.language) detection.language = detectors.language(text, key.contentType);
        // With masking off nothing is masked, so the spans are not looked for.
        if (key.maskingEnabled && detectors.sensitive) {
          detection.matches = detectors.sensitive(text);
        }
        return detection;
      },
      this,
      [this, key, text](Detection detection) {
        detectionFinished(key, text, std::move(detection));
      });
  return pending;
}

void ContentAnalysisService::detectionFinished(const ContentAnalysisKey& key, const QString& text,
                                               Detection detection) {
  // Without this, a key whose entry is later pushed out of the cache would be answered as pending
  // for good, with no new detection.
  detecting_.remove(key);
  ContentAnalysis result;
  result.pending = false;
  result.maskingEnabled = key.maskingEnabled;
  result.language = std::move(detection.language);
  result.sensitiveMatches = std::move(detection.matches);
  // With masking off the spans were not looked for, so the list is empty and does not hold
  // highlighting back. With masking on, a single span is enough to leave the code without
  // highlighting.
  result.highlightPending = highlights_ && result.language && result.sensitiveMatches.isEmpty();
  // Stored before the signal, so that a slot which asks for this key again finds the result
  // instead of starting another detection.
  store(key, result);
  if (result.highlightPending) {
    highlighting_->submit(
        [highlighter = highlighter_, text, languageKey = result.language->id] {
          return (*highlighter)(text, languageKey);
        },
        this, [this, key](HighlightedCode code) { highlightingFinished(key, std::move(code)); });
  }
  Q_EMIT analysisChanged(key);
}

void ContentAnalysisService::highlightingFinished(const ContentAnalysisKey& key,
                                                  HighlightedCode code) {
  // An entry pushed out meanwhile is analysed again when asked for.
  ContentAnalysis* known = cached(key);
  if (!known) return;
  known->highlightPending = false;
  known->highlightedCode = std::move(code);
  Q_EMIT analysisChanged(key);
}

// A lookup also counts as a use: it moves the entry to the front. splice relinks the node without
// copying it, so the iterators in index_ stay valid. The pointer holds only until store() pushes
// the entry out.
ContentAnalysis* ContentAnalysisService::cached(const ContentAnalysisKey& key) {
  const auto found = index_.constFind(key);
  if (found == index_.cend()) return nullptr;
  entries_.splice(entries_.begin(), entries_, *found);
  return &entries_.front().analysis;
}

void ContentAnalysisService::store(const ContentAnalysisKey& key, const ContentAnalysis& analysis) {
  // A known key is overwritten in place, which keeps one list node for each key in the index.
  if (ContentAnalysis* known = cached(key)) {
    *known = analysis;
    return;
  }
  entries_.push_front({key, analysis});
  index_.insert(key, entries_.begin());
  // Drops the least recently used entry from the back; the index goes first, because its key is
  // read from the node that pop_back destroys. With capacity 2, storing A and B, looking up A and
  // then storing C drops B.
  while (int(entries_.size()) > capacity_) {
    index_.remove(entries_.back().key);
    entries_.pop_back();
  }
}

} // namespace olvu
