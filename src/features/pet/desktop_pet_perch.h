#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <chrono>
#include <optional>

namespace olvu {

// Where the pet sits while it perches on the QuickPaste panel: on the panel's top edge near
// its right end, the lower part of its body behind the panel, its paws on the edge. Olvu's
// screen space (y up, a frame's origin at its bottom left). Pure.
namespace DesktopPetPerch {
// The line the pet sits on, above the panel window's bottom edge: the panel's height for
// one row of cards and for two.
constexpr double kSingleRowAnchorHeight = 635.0 / 3;
constexpr double kDoubleRowAnchorHeight = 1091.0 / 3;
// The pet rises from this far down when it arrives.
constexpr double kArrivalOffset = 24;
// The re-alignments after a perch, a move or a resize (a window manager may place the panel
// a moment later).
const QList<std::chrono::milliseconds>& refreshDelays();

// The perched pet's window: 7 points in from the panel's right edge, 17 points plus 43 % of
// its height above the anchor line.
QPointF attachedOrigin(const QRectF& parent, const QSizeF& attached, double anchorHeight);
// The paws' window: 12 points wider than the pet's on each side, its bottom on the anchor
// line.
QPointF overlayOrigin(const QRectF& parent, const QSizeF& attached, double anchorHeight);
// The part of the perched pet's window above the panel's top edge; none when nothing shows.
std::optional<QRectF> visibleHoverRect(const QRectF& attached, const QRectF& parent);
// Whether a floating pet's pre-perch origin still overlaps the screen enough to go back
// there: the overlap at least max(left/right inset, top/bottom inset) + 3 each way.
bool originStillOnScreen(const QRectF& panel, const QRectF& screen, double horizontalInset,
                         double verticalInset);
} // namespace DesktopPetPerch

// The perched pet ducking behind the panel when the pointer comes over it: down at once, a
// careful peek 1.5 s after the pointer left, fully up 2 s later. The caller animates the
// offset and runs the two delays; stale delays are ignored. Pure.
class DesktopPetDuckMachine {
public:
  enum class State { Exposed, Ducked, WaitingToPeek, Cautious };
  struct Move {
    double to = 0;
    std::chrono::milliseconds duration{0};
    bool operator==(const Move&) const = default;
  };
  // What to do after an event; the pending delays are cancelled whenever a new one is asked.
  struct Effect {
    std::optional<Move> move;
    bool snapToZero = false;
    bool cancelPending = false;
    std::optional<std::chrono::milliseconds> peekIn;
    std::optional<std::chrono::milliseconds> recoverIn;
  };
  static constexpr std::chrono::milliseconds kPeekDelay{1500};
  static constexpr std::chrono::milliseconds kRecoverDelay{2000};

  // One pointer tick: whether the pointer is over the visible part, its height, and the
  // offset the pet is drawn at now (or heading to).
  Effect pointer(bool over, double visibleHeight, double offsetTarget);
  Effect peekDue();
  Effect recoverDue();
  // Back up at once.
  Effect reset();
  // The user works in the panel: up, and no duck until the pointer has left the pet once.
  Effect suppressUntilExit();

  State state() const { return state_; }
  bool suppressed() const { return suppress_; }

private:
  State state_ = State::Exposed;
  bool suppress_ = false;
  double height_ = 0;
};

} // namespace olvu
