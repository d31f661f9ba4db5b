/*
 * Decides when selected text gets a copy button and where that button sits. An observation goes
 * through `candidate`, which checks the applications and the reading, then settles a frame, an
 * anchor and a side; `pollOutcome` then holds back a candidate already copied. Selection
 * identities tell a new selection from one offered before, and the geometry functions turn an
 * anchor and side into a panel and its dot. Results depend on the arguments alone, so what carries
 * over between polls, such as the last candidate, must be passed in.
 */
#include "features/selectedtext/selected_text_copy_policy.h"

#include "features/magicfollow/magic_follow_policy.h"
#include "ui/interface_font.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace olvu::SelectedTextCopyPolicy {

SelectedTextCopyPlacement placementForRelease(const std::optional<QPointF>& pressedAt,
                                              const QPointF& releasedAt) {
  // Strictly greater: a straight vertical drag, a click in place or an unknown press gives the
  // right side.
  if (pressedAt && pressedAt->x() > releasedAt.x()) return SelectedTextCopyPlacement::leftOfPointer;
  return SelectedTextCopyPlacement::rightOfPointer;
}

bool shouldPresent(const QString& text, const QRectF& frame) {
  if (text.isEmpty()) return false;
  const double values[] = {frame.x(), frame.y(), frame.width(), frame.height()};
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return frame.width() >= 0 && frame.height() > 0;
}

// Edges are rounded outwards, not the size: x 10.4 with width 5.2 ends at 15.6 and becomes 10 to
// 16, width 6.
QRectF integralFrame(const QRectF& frame) {
  const double left = std::floor(frame.left());
  const double top = std::floor(frame.top());
  const double right = std::ceil(frame.right());
  const double bottom = std::ceil(frame.bottom());
  return QRectF(left, top, right - left, bottom - top);
}

bool isSameApplication(const RunningApplication& owner, const RunningApplication& frontmost) {
  // The process decides where both are known: a terminal's selection window and its main
  // window may describe themselves differently.
  if (owner.processId != 0 && frontmost.processId != 0)
    return owner.processId == frontmost.processId;
  // Two applications without a bundle id must not match each other merely because both are empty.
  return !owner.bundleId().isEmpty() && owner.bundleId() == frontmost.bundleId();
}

bool isOfferable(const std::optional<SelectedTextReading>& reading) {
  return reading && !reading->markedSecret && reading->owner && !reading->text.isEmpty();
}

std::optional<SelectedTextCopyCandidate> candidate(const SelectedTextObservation& o) {
  std::optional<SelectedTextMouseRelease> recent;
  // A release dated after `now` has a negative age and counts as recent too.
  if (o.latestRelease && o.now - o.latestRelease->date <= kRecentRelease) recent = o.latestRelease;
  if (!o.frontmost) return std::nullopt;
  const RunningApplication& app = *o.frontmost;
  // Selections made in Olvu itself are never offered.
  if (app.bundleId() == o.ownBundleId) return std::nullopt;
  // Must come before `owner` and `text` are read below: it establishes that the reading and its
  // owner exist.
  if (!isOfferable(o.reading)) return std::nullopt;
  const RunningApplication& owner = *o.reading->owner;
  if (owner.bundleId() == o.ownBundleId || !isSameApplication(owner, app)) return std::nullopt;
  if (o.blacklistedBundleIDs.contains(owner.bundleId())) return std::nullopt;
  const QString& text = o.reading->text;

  // The same text in the same process keeps its earlier anchor and side, so the button stays put
  // once the release is over 750 ms old.
  std::optional<QPointF> previousAnchor;
  std::optional<SelectedTextCopyPlacement> previousPlacement;
  if (o.latestCandidate && o.latestCandidate->text == text &&
      o.latestCandidate->processID == app.processId) {
    previousAnchor = o.latestCandidate->presentationAnchor;
    previousPlacement = o.latestCandidate->placement;
  }
  std::optional<QRectF> frame = o.reading->frame;
  // Without a reported frame a point stands in; its height of 1 lets it pass `shouldPresent`,
  // which refuses height 0.
  if (!frame) {
    if (recent)
      frame = QRectF(recent->location, QSizeF(0, 1));
    else if (previousAnchor)
      frame = QRectF(*previousAnchor, QSizeF(0, 1));
    else
      return std::nullopt;
  }
  if (!shouldPresent(text, *frame)) return std::nullopt;
  const QPointF anchor = recent           ? recent->location
                         : previousAnchor ? *previousAnchor
                                          : QPointF(frame->right(), frame->center().y());
  const SelectedTextCopyPlacement placement = recent ? recent->placement
                                              : previousPlacement
                                                  ? *previousPlacement
                                                  : SelectedTextCopyPlacement::rightOfPointer;
  return SelectedTextCopyCandidate{text, integralFrame(*frame), anchor, placement, app.processId};
}

std::optional<SelectedTextSelectionIdentity>
selectionIdentity(const std::optional<SelectedTextReading>& reading) {
  if (!reading || !reading->owner) return std::nullopt;
  return SelectedTextSelectionIdentity{reading->owner->processId, reading->takenAt};
}

bool mayOffer(const std::optional<SelectedTextSelectionIdentity>& selection,
              const std::optional<SelectedTextSelectionIdentity>& lastOffered, bool showing) {
  return showing || !lastOffered || selection != lastOffered;
}

bool stillHolds(const std::optional<SelectedTextReading>& reading, const QString& offeredText,
                const std::optional<SelectedTextSelectionIdentity>& offered) {
  // `isOfferable` goes before `reading->text`, which needs a reading to exist.
  return offered && isOfferable(reading) && reading->text == offeredText &&
         selectionIdentity(reading) == offered;
}

SelectedTextPollOutcome pollOutcome(const std::optional<SelectedTextCopyCandidate>& candidate,
                                    const std::optional<SelectedTextCopyCandidate>& suppressed) {
  if (!candidate) return {};
  // Equality covers frame, anchor and side as well as text, so the same text released elsewhere is
  // offered again. No candidate, or a different one, ends the suppression.
  if (suppressed && *suppressed == *candidate) return {std::nullopt, suppressed};
  return {candidate, std::nullopt};
}

QFont copyButtonFont() {
  static const QFont font = interfaceFont(16, QFont::DemiBold);
  return font;
}

QSizeF copyButtonSize(const QString& title, const QFont& font) {
  const double w = QFontMetricsF(font).horizontalAdvance(title);
  // A title 30.2 wide gives 31 + 42 = 73, raised to 78; one 50 wide gives 92.
  return QSizeF(std::max(std::ceil(w) + 20 + 22, kMinimumButtonWidth), kButtonHeight);
}

QRectF panelFrame(const QPointF& anchor, SelectedTextCopyPlacement placement, const QSizeF& size,
                  const QRectF& visible) {
  // The dot's centre, not the panel's edge, lies 42 from the anchor. With the anchor at x 500 and
  // width 78, the right panel starts at 537 (dot at 542) and the left one spans 385 to 463 (dot at
  // 458), before clamping.
  const double x = placement == SelectedTextCopyPlacement::rightOfPointer
                       ? anchor.x() + kAnchorGap - kDotInset
                       : anchor.x() - kAnchorGap - size.width() + kDotInset;
  const QPointF origin(x, anchor.y() - size.height() * 0.5);
  return QRectF(MagicFollowPolicy::clampedOrigin(origin, visible, size), size);
}

// Uses the same inset as `panelFrame`; change both together or the dot leaves its distance from
// the anchor.
QPointF dotCentre(const QRectF& frame, SelectedTextCopyPlacement placement) {
  const double x = placement == SelectedTextCopyPlacement::rightOfPointer
                       ? frame.left() + kDotInset
                       : frame.right() - kDotInset;
  return QPointF(x, frame.center().y());
}

bool isExpanded(double distance, bool wasExpanded) {
  // Two thresholds prevent flicker at the edge: at distance 45 an expanded button stays open,
  // while a collapsed one stays closed until 38.
  return distance <= (wasExpanded ? kKeepExpandedDistance : kExpandDistance);
}

} // namespace olvu::SelectedTextCopyPolicy
