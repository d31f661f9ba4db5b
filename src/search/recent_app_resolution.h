#pragma once

#include "model/recent_app_record.h"
#include "platform/workspace.h"
#include "search/application_browser_records.h"

#include <QList>
#include <QString>

#include <optional>

namespace olvu {

// Where a recent application lives: the desktop file it is started from. Only desktop files
// the installed-applications scan listed count, so a path stored in a record, a running
// window's claim or a name never reaches a file that is not a listed application.
namespace RecentAppResolution {

// The first of: the desktop file of the first running application with this id; the stored
// record's path; the listed entry with this id; when a record is stored, the entry its name
// finds (`fallbackAppPath`). None when nothing listed answers.
std::optional<QString> resolvedAppPath(const QString& bundleId,
                                       const QList<RunningApplication>& running,
                                       const std::optional<RecentAppRecord>& stored,
                                       const QList<InstalledApplicationRecord>& installed);

// The listed entry whose desktop-file name, else whose shown name, equals `appName` with
// case, accents, blanks and a ".desktop" suffix ignored.
std::optional<QString> fallbackAppPath(const QString& appName,
                                       const QList<InstalledApplicationRecord>& installed);

// The name the user sees for a listed desktop file; the file name without ".desktop"
// otherwise.
QString displayName(const QString& appPath, const QList<InstalledApplicationRecord>& installed);

} // namespace RecentAppResolution
} // namespace olvu
