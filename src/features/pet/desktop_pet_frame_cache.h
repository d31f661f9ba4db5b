#pragma once

#include "features/pet/desktop_pet_window.h"

#include <QByteArray>
#include <QImage>
#include <QRegion>

#include <optional>
#include <vector>

namespace olvu {

// The entrance plays the same pictures every time the pet comes back (after each hide of the
// QuickPaste panel), and so do the reaction marks ("+1" after each copy, the paste check):
// their frames, once drawn, are kept and copied back instead of painted again. A frame is kept
// packed (only its painted pixels, with their region, which is also the window's shape), found
// by its frame number on the frame clock's grid and used only for the very picture it was drawn
// for (the eyes, the blink, the tint and the size count). What is kept of each stays under a
// fixed budget; past it, frames are simply painted as before.
class DesktopPetFrameCache {
public:
  // The seconds of one frame of the frame clock: an entrance's time is counted in these.
  static constexpr double kFrameSeconds = 0.016;
  static constexpr qsizetype kBudgetBytes = 6 * 1024 * 1024;

  // Whether `view` is a picture worth keeping (an entrance or reaction mark frame).
  static bool keeps(const DesktopPetViewModel& view);
  // Copies the frame kept for `view` into `image` (its size and resolution must be the kept
  // one's; every other pixel cleared) and gives its painted region; nothing when none is kept.
  // `picture`, when given, gets the kept frame's number.
  std::optional<QRegion> restore(const DesktopPetViewModel& view, QImage& image,
                                 quint64* picture = nullptr) const;
  // Keeps `image`, painted for `view`, whose painted pixels are `region`, within the budget;
  // gives the kept frame's number (0 when not kept). Each kept frame has a number of its own
  // for the run, never given to other pixels: the window system keeps pictures by it.
  quint64 keep(const DesktopPetViewModel& view, const QImage& image, const QRegion& region);
  qsizetype bytes() const { return entrance_.bytes + marks_.bytes; }
  void clear();

private:
  struct Frame {
    DesktopPetViewModel view;
    QSize size;
    qreal ratio = 1;
    QRegion region;
    QByteArray pixels;
    quint64 picture = 0;
  };
  struct Kept {
    std::vector<std::optional<Frame>> frames;
    qsizetype bytes = 0;
  };
  static qsizetype slot(const DesktopPetViewModel& view);
  Kept& keptFor(const DesktopPetViewModel& view);
  const Kept& keptFor(const DesktopPetViewModel& view) const;

  Kept entrance_;
  Kept marks_;
};

} // namespace olvu
