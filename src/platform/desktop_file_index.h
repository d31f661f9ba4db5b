#pragma once

#include "platform/desktop_entry.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace olvu {

// The installed applications' desktop files by id, StartupWMClass and program name. Entries
// added first win, so directories are added in XDG priority order and a Hidden entry in the
// user's folder masks the system's file of the same id.
class DesktopFileIndex {
public:
  // $XDG_DATA_HOME/applications, then each $XDG_DATA_DIRS entry's applications folder.
  static QStringList applicationDirectories();
  // Reads every desktop file below `directories` (bounded reads, regular files only).
  static DesktopFileIndex scan(const QStringList& directories,
                               const QStringList& localeNames = desktopEntryLocaleNames());

  void add(const DesktopEntry& entry);

  // Exact id first, then an id that differs only in case.
  const DesktopEntry* byId(const QString& id) const;
  const DesktopEntry* byStartupWmClass(const QString& wmClass) const;
  const DesktopEntry* byExecutable(const QString& executable) const;
  qsizetype size() const { return entries_.size(); }
  // The visible entries that open `mimeType`, by name.
  QList<const DesktopEntry*> handling(const QString& mimeType) const;
  // Every entry that is not hidden, in no particular order.
  QList<DesktopEntry> visibleEntries() const;

private:
  const DesktopEntry* visible(const QString& id) const;

  QHash<QString, DesktopEntry> entries_; // by id, hidden ones included
  QHash<QString, QString> lowerIds_;
  QHash<QString, QString> wmClasses_;
  QHash<QString, QString> executables_;
};

} // namespace olvu
