#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace olvu {

// The fields of an application's desktop file that identify and present it.
struct DesktopEntry {
  QString id;               // desktop-file id without ".desktop", e.g. "org.gnome.TextEditor"
  QString path;             // the file it was read from
  QString name;             // Name, localised when the file has the locale's variant
  QString iconName;         // Icon
  QString startupWmClass;   // StartupWMClass
  QString executable;       // file name of the program Exec (or TryExec) starts
  bool hidden = false;      // Hidden=true: the entry is deleted and masks lower-priority ones
  QString exec;             // Exec, unescaped but still quoted (platform/desktop_exec.h)
  QString tryExec;          // TryExec
  QString workingDirectory; // Path
  bool terminal = false;    // Terminal=true: runs inside a terminal emulator
  bool noDisplay = false;   // NoDisplay=true: not listed among the applications
  QStringList onlyShowIn;   // OnlyShowIn desktops
  QStringList notShowIn;    // NotShowIn desktops
  QStringList mimeTypes;    // MimeType: what the application opens

  bool operator==(const DesktopEntry&) const = default;
};

// Parses the [Desktop Entry] group of a desktop file. `localeNames` are tried in order for
// localised keys ("zh_CN", "zh"). Returns nothing for files that are not of Type=Application;
// an entry without a Name is named by its id.
std::optional<DesktopEntry> parseDesktopEntry(const QByteArray& bytes, const QString& id,
                                              const QString& path,
                                              const QStringList& localeNames = {});

// The locale variants of the current locale in the order desktop files are matched.
QStringList desktopEntryLocaleNames();

} // namespace olvu
