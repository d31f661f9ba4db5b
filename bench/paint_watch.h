#pragma once

// Tells a bench when a widget it watches has painted: a show or an update only counts once
// the frame is drawn.
#include <QEvent>
#include <QObject>

namespace olvu::bench {

class PaintWatch final : public QObject {
public:
  bool painted = false;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return false;
  }
};

} // namespace olvu::bench
