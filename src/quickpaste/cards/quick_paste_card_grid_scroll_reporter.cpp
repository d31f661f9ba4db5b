/*
 * Gathers bursts of scroll metrics into single queued deliveries. report stores the metrics as
 * pending and queues deliver unless a call is already queued; deliver compares them with the last
 * ones handed on and then runs the callbacks.
 */
#include "quickpaste/cards/quick_paste_card_grid_scroll_reporter.h"

namespace olvu {

namespace {
bool same(const QuickPasteCardGridScrollMetrics& a, const QuickPasteCardGridScrollMetrics& b) {
  return a.horizontalOffset == b.horizontalOffset && a.visibleWidth == b.visibleWidth &&
         a.contentWidth == b.contentWidth;
}
} // namespace

void QuickPasteCardGridScrollReporter::report(const QuickPasteCardGridScrollMetrics& metrics) {
  if (lastReported_ && same(*lastReported_, metrics)) return;
  pending_ = metrics;
  if (scheduled_) return;
  scheduled_ = true;
  QMetaObject::invokeMethod(this, &QuickPasteCardGridScrollReporter::deliver, Qt::QueuedConnection);
}

void QuickPasteCardGridScrollReporter::deliver() {
  scheduled_ = false;
  // A direct call to deliver may already have taken the pending value, which leaves the queued
  // call nothing to do.
  if (!pending_) return;
  const QuickPasteCardGridScrollMetrics metrics = *pending_;
  // Cleared before the callbacks run, so a callback that calls report can queue a fresh delivery.
  pending_.reset();
  if (lastReported_ && same(*lastReported_, metrics)) return;
  lastReported_ = metrics;
  // A change of width alone reaches only the metrics callback; the first delivery always reports
  // the offset too.
  if (lastOffset_ != metrics.horizontalOffset) {
    lastOffset_ = metrics.horizontalOffset;
    if (onHorizontalOffsetChange) onHorizontalOffsetChange(metrics.horizontalOffset);
  }
  if (onScrollMetricsChange) onScrollMetricsChange(metrics);
}

} // namespace olvu
