#pragma once

#include <functional>

class QImage;
class QPainter;

namespace olvu {

// Qt's raster engine hands a fill of many spans (a shape a few dozen rows tall, a plain fill
// of about a hundred rows) to its global thread pool in pieces and waits for them, unless the
// painting thread is one of that pool's own. For the small pictures painted frame after frame
// (the desktop pet, its portals) the hand-overs and wake-ups cost more than the fills: about
// twice the processor time of painting on one thread. This paints `paint` into `image` on a
// thread of that pool, the caller waiting, so every fill of it stays on that one thread. The
// pixels are the same as those of a painter on the calling thread. Text may be drawn: the
// platform renders fonts on any thread.
void paintOnOneThread(QImage& image, const std::function<void(QPainter&)>& paint);

} // namespace olvu
