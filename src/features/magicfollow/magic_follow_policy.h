#pragma once

#include "platform/screens.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace olvu {

// How long a magic-follow dot lives, stored by its raw text.
enum class MagicFollowDuration { FiveSeconds, TenSeconds, TwentySeconds, Always };

namespace MagicFollowDurations {
// "5", "10", "20", "always"; any other text is none.
std::optional<MagicFollowDuration> fromRaw(const QString& raw);
QString raw(MagicFollowDuration duration);
// The lifetime in seconds; none for Always.
std::optional<double> lifetime(MagicFollowDuration duration);
} // namespace MagicFollowDurations

// The magic-follow dot's rules, pure. Positions in Olvu's space (y up).
namespace MagicFollowPolicy {

inline constexpr QPointF kPointerOffset{18, -76};
inline constexpr QPointF kDotCentre{4.5, 18};
inline constexpr double kExpandDistance = 38;
inline constexpr double kKeepExpandedDistance = 52;
inline constexpr double kEasing = 0.045;
inline constexpr double kMovingThreshold = 0.1;
inline constexpr double kDwellSeconds = 0.5;
inline constexpr double kButtonHeight = 36;
// Closer than this to its resting place the dot takes it at once: its window sits on whole
// pixels, so the rest of the way would not show.
inline constexpr double kSettleDistance = 0.5;

// The title's font: the interface face, 16 pt semibold.
QFont pasteButtonFont();
// max(text width + 42, 82) x 36.
QSizeF pasteButtonSize(const QString& title, const QFont& font = pasteButtonFont());
// The seconds left after `activeElapsed` of active time; none for Always. A negative or
// undefined elapsed time counts as none spent.
std::optional<double> remainingDuration(MagicFollowDuration duration, double activeElapsed);
// `origin` kept inside `visible` for a panel of `size`; a panel larger than the area sits at
// its left or bottom edge.
QPointF clampedOrigin(const QPointF& origin, const QRectF& visible, const QSizeF& size);
// Where a new dot's panel goes for the pointer at `pointer`.
QPointF initialOrigin(const QPointF& pointer, const QRectF& visible, const QSizeF& size);
// One tick of following: 4.5 % of the way to the pointer's place, kept inside the area.
QPointF followedOrigin(const QPointF& origin, const QPointF& pointer, const QRectF& visible,
                       const QSizeF& size);
// Whether a panel at `origin` is within `kSettleDistance` of where following the pointer at
// `pointer` ends (`initialOrigin`).
bool isSettled(const QPointF& origin, const QPointF& pointer, const QRectF& visible,
               const QSizeF& size);
// The pointer's distance from the dot of a panel at `origin`.
double distanceToDot(const QPointF& origin, const QPointF& pointer);
// The area a floating tool by `point` stays in: the visible frame of the display under it,
// else the primary display's, else 0, 0, 1000 x 800.
QRectF visibleFrameAt(const QList<DisplayInfo>& displays, const QPointF& point);

} // namespace MagicFollowPolicy

// The application a magic-follow paste goes to, at the moment of the click.
struct MagicFollowPasteTargetSnapshot {
  qint64 processIdentifier = 0;
  std::optional<QString> bundleIdentifier;
  bool isTerminated = false;
};

namespace MagicFollowPasteTargetPolicy {
// The front application when it is another running application, else the last external
// one when it still runs and is another application, else none. Two absent bundle ids are
// the same application.
std::optional<qint64>
selectedProcessID(const std::optional<MagicFollowPasteTargetSnapshot>& currentFrontmost,
                  const std::optional<MagicFollowPasteTargetSnapshot>& lastExternalFrontmost,
                  const std::optional<QString>& currentBundleIdentifier);
} // namespace MagicFollowPasteTargetPolicy

} // namespace olvu
