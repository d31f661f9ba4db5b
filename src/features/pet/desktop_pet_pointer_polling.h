#pragma once

#include <QPointF>
#include <QRectF>

#include <chrono>
#include <optional>

namespace olvu {

// How often the pet reads the pointer. X tells a window nothing of a pointer moving over
// other windows, so the pet asks: every display frame while anything of it can answer the
// pointer. At rest, with the pointer away from everything that watches it, the next read can
// wait as long as the fastest hand needs to bring the pointer there, so the eyes still turn
// on the first frame the pointer is near. Near and still, with the eyes settled on it, every
// other frame: the eyes start after a pointer that starts moving one frame later at most
// (where the desktop tells of motion, a still pointer is not read at all until it moves).
namespace DesktopPetPointerPolling {
constexpr std::chrono::milliseconds kFrame{16};
constexpr std::chrono::milliseconds kStill{33};
constexpr std::chrono::milliseconds kLongest{200};
// Points per second: a quick flick across a screen.
constexpr double kFastestPointer = 4000;

// `watched` is the area where the pointer matters (the eyes follow it there; hover and the
// body lie within it), none when nothing of the pet is shown; `atRest` says nothing else needs
// the pointer read every frame; `still` that the pointer has not moved since the read before
// and the eyes did not move on this one; `reported` that the window system reports the
// pointer's moves and its leaving to the pet (it is over the pet's window): still, it is then
// read only as seldom as when it is far, each report bringing the reads back.
std::chrono::milliseconds interval(const std::optional<QRectF>& watched, QPointF pointer,
                                   bool atRest, bool still, bool reported = false);
} // namespace DesktopPetPointerPolling

} // namespace olvu
