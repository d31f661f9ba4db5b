#pragma once

#include "quickpaste/data/quick_paste_paging.h"

#include <QObject>

#include <functional>
#include <optional>

namespace olvu {

// Hands the card row's offset and metrics on at most once per turn of the event loop, with
// the newest values, and only on an exact change: scrolling fires many movements per turn.
class QuickPasteCardGridScrollReporter final : public QObject {
  Q_OBJECT
public:
  std::function<void(double offset)> onHorizontalOffsetChange;
  std::function<void(const QuickPasteCardGridScrollMetrics&)> onScrollMetricsChange;

  using QObject::QObject;
  void report(const QuickPasteCardGridScrollMetrics& metrics);
  // Delivers what waits now (the next turn does it otherwise).
  void deliver();

private:
  std::optional<QuickPasteCardGridScrollMetrics> lastReported_;
  std::optional<double> lastOffset_;
  std::optional<QuickPasteCardGridScrollMetrics> pending_;
  bool scheduled_ = false;
};

} // namespace olvu
