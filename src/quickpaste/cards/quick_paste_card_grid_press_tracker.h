#pragma once

#include "quickpaste/cards/quick_paste_card_inputs.h"

#include <QPointF>

#include <optional>

namespace olvu {

// What the first 7 points of a press on a card make of the gesture.
enum class QuickPasteCardDragIntent { Undecided, HorizontalScroll, ExternalDrag, Ignored };

// Classifies a pointer movement of `dx` points to the right and `up` points upward since the
// press. Below 7 points nothing is decided; the comparisons are inclusive where a tie must
// drag out (|dy| = |dx| upward, |dy| = 0.85 × |dx| vertically).
QuickPasteCardDragIntent quickPasteCardDragIntent(double dx, double up,
                                                  QuickPasteCardDragActivationMode mode);

// One left-button gesture over the card grid, decided in one place so the outcome does not
// depend on the order events reach separate watchers. Horizontal movement of 2 points or more
// (|dy| ≤ |dx|, measured from the press on every move) scrolls the row; otherwise, once the
// pointer has moved 7 points, the card's mode decides whether it is dragged out. A release
// after a scroll is swallowed so the card under the pointer gets no click. Points are in
// widget coordinates (y grows downward).
class QuickPasteCardGridPressTracker {
public:
  static constexpr double kScrollThreshold = 2;
  static constexpr double kDragOutThreshold = 7;

  enum class Phase { Idle, Undecided, Scrolling, DragOut, Ignored };
  struct Move {
    double scrollBy = 0; // content offset change, when scrolling
    bool startsDragOut = false;
  };
  struct Release {
    bool swallowed = false; // the release ends a scroll: no click
    bool isClick = false;
  };

  // `dragMode` is none over no card, or where drag-out is not allowed (the lock).
  void press(QPointF position, std::optional<QuickPasteCardDragActivationMode> dragMode);
  Move move(QPointF position);
  Release release();
  void cancel() { phase_ = Phase::Idle; }
  // A grid without sideways scrolling (the full-screen browser) leaves every movement to the
  // drag-out rule.
  void setScrollsSideways(bool scrolls) { scrollsSideways_ = scrolls; }
  Phase phase() const { return phase_; }

private:
  Phase phase_ = Phase::Idle;
  bool scrollsSideways_ = true;
  std::optional<QuickPasteCardDragActivationMode> mode_;
  QPointF start_;
  QPointF last_;
};

} // namespace olvu
