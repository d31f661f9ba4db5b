/*
 * Picks a replacement when Qt's icon theme is unset or hicolor. adopt adds the icons folders of
 * the generic data locations to Qt's search paths, scans them for themes with file type icons and
 * for what the default theme inherits, then passes both lists to choose. choose only ranks names
 * and touches neither the disk nor Qt's settings.
 */
#include "ui/desktop_icon_theme.h"

#include <QDir>
#include <QIcon>
#include <QSettings>
#include <QStandardPaths>

namespace olvu::DesktopIconTheme {
namespace {

const QString kBaseTheme = QStringLiteral("hicolor");

// A theme with file type icons has a "mimetypes" folder, beside its sizes or inside them.
bool holdsFileTypeIcons(const QDir& theme) {
  if (theme.exists(QStringLiteral("mimetypes"))) return true;
  // Only one level of subfolders is searched: scalable/mimetypes is found, a/b/mimetypes is not.
  for (const QString& sub : theme.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (QDir(theme.filePath(sub)).exists(QStringLiteral("mimetypes"))) return true;
  return false;
}

} // namespace

QString choose(const QString& current, const QStringList& defaultInherits,
               const QStringList& installed) {
  if (!current.isEmpty() && current != kBaseTheme) return current;
  // An inherited name counts only if the scan found it with file type icons; otherwise the next
  // name, then the next list, is tried.
  for (const QString& name : defaultInherits)
    if (name != kBaseTheme && installed.contains(name)) return name;
  static const QStringList kWellKnown = {QStringLiteral("Adwaita"), QStringLiteral("breeze"),
                                         QStringLiteral("Papirus"), QStringLiteral("elementary"),
                                         QStringLiteral("gnome"),   QStringLiteral("Tango")};
  for (const QString& name : kWellKnown)
    if (installed.contains(name)) return name;
  for (const QString& name : installed)
    if (name != kBaseTheme) return name;
  // With no candidate left, returning the current name makes adopt leave Qt's theme as it is.
  return current;
}

void adopt() {
  static bool adopted = false;
  if (adopted) return;
  adopted = true;
  const QString current = QIcon::themeName();
  if (!current.isEmpty() && current != kBaseTheme) return;
  // Where the freedesktop icon themes are looked for; a platform without a desktop theme
  // (offscreen) gives Qt none of them.
  QStringList places = QIcon::themeSearchPaths();
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
    if (const QString icons = data + QStringLiteral("/icons");
        !places.contains(icons) && QDir(icons).exists())
      places << icons;
  // The paths are set before the theme name, so Qt can find a chosen theme that lives only in an
  // added folder.
  if (places != QIcon::themeSearchPaths()) QIcon::setThemeSearchPaths(places);
  QStringList installed, defaultInherits;
  for (const QString& place : places) {
    const QDir folder(place);
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      const QDir theme(folder.filePath(name));
      if (!theme.exists(QStringLiteral("index.theme"))) continue;
      // The first default theme with a non-empty Inherits entry, in search order, decides.
      if (name == QStringLiteral("default") && defaultInherits.isEmpty()) {
        // The INI reader splits a comma-separated entry into a list, and toStringList turns a
        // single name into a list of one.
        defaultInherits =
            QSettings(theme.filePath(QStringLiteral("index.theme")), QSettings::IniFormat)
                .value(QStringLiteral("Icon Theme/Inherits"))
                .toStringList();
      } else if (!installed.contains(name) && holdsFileTypeIcons(theme)) {
        installed << name;
      }
    }
  }
  const QString chosen = choose(current, defaultInherits, installed);
  if (chosen != current) QIcon::setThemeName(chosen);
}

} // namespace olvu::DesktopIconTheme
