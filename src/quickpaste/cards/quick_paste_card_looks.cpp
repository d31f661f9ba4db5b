/*
 * Supplies the image defaults: cached lookups return a null image, and loads return without
 * calling `done`, so a caller must not depend on an answer.
 */
#include "quickpaste/cards/quick_paste_card_looks.h"

namespace olvu {

QImage QuickPasteCardLooks::cachedAppIcon(const QString&) const {
  return {};
}

void QuickPasteCardLooks::loadAppIcon(const QString&, QObject*, ImageCallback) {}

QImage QuickPasteCardLooks::cachedThumbnail(const QUuid&) const {
  return {};
}

void QuickPasteCardLooks::loadThumbnail(const QuickPasteItemSnapshot&, QObject*, ImageCallback) {}

} // namespace olvu
