#pragma once

#include "platform/selected_text_source.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <optional>

namespace olvu {

// The side of the anchor the copy button goes to. Right unless a leftward drag says left.
enum class SelectedTextCopyPlacement { leftOfPointer, rightOfPointer };

// A selection worth a copy button. Positions in Olvu's screen space (y up).
struct SelectedTextCopyCandidate {
  QString text; // exactly as read
  QRectF selectionFrame;
  QPointF presentationAnchor;
  SelectedTextCopyPlacement placement = SelectedTextCopyPlacement::rightOfPointer;
  qint64 processID = 0;

  bool operator==(const SelectedTextCopyCandidate&) const = default;
};

// A primary-button release seen by the monitor.
struct SelectedTextMouseRelease {
  QPointF location;
  std::chrono::milliseconds date{0}; // monotonic
  SelectedTextCopyPlacement placement = SelectedTextCopyPlacement::rightOfPointer;
};

// Everything one evaluation of the selection looks at.
struct SelectedTextObservation {
  std::chrono::milliseconds now{0};
  std::optional<SelectedTextMouseRelease> latestRelease;
  std::optional<RunningApplication> frontmost;
  QString ownBundleId;
  QSet<QString> blacklistedBundleIDs;
  // The latest reading of the selection; none when nothing is selected or it was not read.
  std::optional<SelectedTextReading> reading;
  std::optional<SelectedTextCopyCandidate> latestCandidate;
};

// Which selection a reading is: who holds it and since when. Owners such as terminals keep
// the selection after a click clears its highlight; a new selection is taken anew.
struct SelectedTextSelectionIdentity {
  qint64 processID = 0;
  quint32 takenAt = 0;

  bool operator==(const SelectedTextSelectionIdentity&) const = default;
};

// What a poll publishes and which copied candidate stays suppressed.
struct SelectedTextPollOutcome {
  std::optional<SelectedTextCopyCandidate> published;
  std::optional<SelectedTextCopyCandidate> suppressed;
};

// The copy button's rules, pure.
namespace SelectedTextCopyPolicy {

// A release counts as recent for this long (inclusive).
inline constexpr std::chrono::milliseconds kRecentRelease{750};
inline constexpr double kAnchorGap = 42;
inline constexpr double kDotInset = 5;
inline constexpr double kDot = 10;
inline constexpr double kButtonHeight = 36;
inline constexpr double kMinimumButtonWidth = 78;
inline constexpr double kExpandDistance = 38;
inline constexpr double kKeepExpandedDistance = 52;

// Left when the pointer went leftwards since the press, otherwise right.
SelectedTextCopyPlacement placementForRelease(const std::optional<QPointF>& pressedAt,
                                              const QPointF& releasedAt);
// Non-empty text (white space counts) and a valid frame of height > 0 (width 0 passes).
bool shouldPresent(const QString& text, const QRectF& selectionFrame);
// The smallest whole-point rectangle containing `frame`.
QRectF integralFrame(const QRectF& frame);
// Whether `owner` is the application `frontmost` names.
bool isSameApplication(const RunningApplication& owner, const RunningApplication& frontmost);
// Whether a reading can be offered at all (text, an owner, not marked secret), whatever the
// time, the application in front or the blacklist say.
bool isOfferable(const std::optional<SelectedTextReading>& reading);
// The candidate the observation offers, or none.
std::optional<SelectedTextCopyCandidate> candidate(const SelectedTextObservation& observation);
// The selection a reading holds; none without an owner.
std::optional<SelectedTextSelectionIdentity>
selectionIdentity(const std::optional<SelectedTextReading>& reading);
// Whether a selection may be offered: while its button shows, or when it is not the one last
// offered (a button withdrawn by a click comes back only for a selection made since).
bool mayOffer(const std::optional<SelectedTextSelectionIdentity>& selection,
              const std::optional<SelectedTextSelectionIdentity>& lastOffered, bool showing);
// Whether a fresh reading still holds the selection a button offered: readable, the same
// owner and time (not a selection made since) and the same text. A selection cleared while
// its owner keeps it reads empty or not at all.
bool stillHolds(const std::optional<SelectedTextReading>& reading, const QString& offeredText,
                const std::optional<SelectedTextSelectionIdentity>& offered);
// A poll's result given its candidate and the copied one.
SelectedTextPollOutcome pollOutcome(const std::optional<SelectedTextCopyCandidate>& candidate,
                                    const std::optional<SelectedTextCopyCandidate>& suppressed);

// The button's title font: the interface face, 16 pt semibold.
QFont copyButtonFont();
// max(ceil(title width) + 42, 78) x 36.
QSizeF copyButtonSize(const QString& title, const QFont& font = copyButtonFont());
// The panel's frame beside `anchor` (37 pt off it, centred on its height), kept inside
// `visible`; a panel larger than the area sits on its left or bottom edge.
QRectF panelFrame(const QPointF& anchor, SelectedTextCopyPlacement placement, const QSizeF& size,
                  const QRectF& visible);
// The collapsed dot's centre in a panel at `frame`.
QPointF dotCentre(const QRectF& frame, SelectedTextCopyPlacement placement);
// Whether the button is expanded for the pointer at `distance` from the dot.
bool isExpanded(double distance, bool wasExpanded);

} // namespace SelectedTextCopyPolicy
} // namespace olvu
