#pragma once

#include <QString>
#include <QStringList>

namespace olvu {

// The icon theme the file and application icons come from. Qt takes the theme the desktop
// names; on a bare window manager (openbox, no desktop settings) it answers "hicolor", the base
// every theme inherits, which holds no file type icons, so every file showed the same drawn
// page. Then the theme the "default" theme inherits, else a well-known full theme, else the
// first installed theme that has file type icons serves.
namespace DesktopIconTheme {

// `current`: Qt's theme. `defaultInherits`: the themes the "default" theme inherits.
// `installed`: the installed themes that hold file type icons, in search order.
QString choose(const QString& current, const QStringList& defaultInherits,
               const QStringList& installed);

// Chooses once, from what is installed in Qt's theme search paths, and makes it Qt's theme.
// Later calls do nothing. GUI thread.
void adopt();

} // namespace DesktopIconTheme
} // namespace olvu
