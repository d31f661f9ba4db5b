#pragma once

#include "platform/desktop_entry.h"
#include "search/application_browser_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace olvu {

// The installed applications as the applications browser lists them, from the desktop files
// of the XDG application folders (the first file of an id wins). Runs on a worker.
namespace InstalledApplicationsScan {

// Whether `program` (TryExec: a path or a name looked up in PATH) can be run.
using ProgramExists = std::function<bool(const QString& program)>;
bool programExistsOnPath(const QString& program);

// Listed unless NoDisplay, OnlyShowIn without one of `currentDesktops`, NotShowIn with one,
// or a TryExec program that is missing; Olvu's own entry always is.
bool isListed(const DesktopEntry& entry, const QStringList& currentDesktops,
              const QString& ownBundleId, const ProgramExists& programExists);

// The record of one entry: its id, name (the id when empty), desktop file, the file's birth
// time as install and creation date and its modification time as update date.
InstalledApplicationRecord installedApplicationRecord(const DesktopEntry& entry);

// Every listed application of `directories`, sorted by name in the file manager's order.
QList<InstalledApplicationRecord> scan(const QStringList& directories,
                                       const QStringList& currentDesktops,
                                       const QString& ownBundleId,
                                       const ProgramExists& programExists = programExistsOnPath,
                                       const QStringList& localeNames = desktopEntryLocaleNames());

// $XDG_CURRENT_DESKTOP split at ":".
QStringList currentDesktops();

} // namespace InstalledApplicationsScan
} // namespace olvu
