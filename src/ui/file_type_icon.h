#pragma once

#include <QIcon>
#include <QString>

namespace olvu {

// The icon of a file or folder of a type: the desktop's theme icon (`DesktopIconTheme`) by the
// type's icon name,
// else by its generic icon name, else the app's own document or folder symbol, so a desktop
// without an icon theme still tells files and folders apart. GUI thread (it paints).
QIcon fileTypeIcon(const QString& iconName, const QString& genericIconName, bool isDirectory);

} // namespace olvu
