#pragma once

#include <QDateTime>
#include <QUuid>

namespace olvu {

// The id of a newly captured item: a UUID whose leading 48 bits are the capture's time in
// milliseconds (the time-ordered layout of version 7), the other 74 bits random. Items
// captured one after another then sort next to each other in the store's id index, so a copy
// changes the index page the previous copy changed instead of a random one (a random page is
// a page more for every checkpoint to write back). Ids stay as unique as random ones.
QUuid timeOrderedItemId(const QDateTime& capturedAt);

} // namespace olvu
