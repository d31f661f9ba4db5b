#include "ui/file_type_icon.h"

#include "ui/desktop_icon_theme.h"
#include "ui/symbol_icon.h"

namespace olvu {

QIcon fileTypeIcon(const QString& iconName, const QString& genericIconName, bool isDirectory) {
  DesktopIconTheme::adopt();
  QIcon icon = QIcon::fromTheme(iconName, QIcon::fromTheme(genericIconName));
  if (!icon.isNull()) return icon;
  // Drawn at the sizes the rows and the cards ask for, so neither is scaled up.
  const QString symbol = isDirectory ? QStringLiteral("folder.fill") : QStringLiteral("doc.fill");
  for (const int side : {32, 64, 128})
    icon.addPixmap(SymbolIcon::pixmap(symbol, QSize(side, side), Qt::gray));
  return icon;
}

} // namespace olvu
