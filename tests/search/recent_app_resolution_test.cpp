/*
 * Checks how an application id is turned into the path of a desktop file, given the running
 * applications, an optional stored record and the list of installed entries. A path reported by a
 * running application or kept in a record counts only if the installed list contains it; otherwise
 * the id itself and then the record's name are tried. Whatever the route, the result is a path
 * from the installed list or nothing.
 */
#include "search/recent_app_resolution.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

InstalledApplicationRecord listed(const QString& id, const QString& name, const QString& path) {
  InstalledApplicationRecord record;
  record.bundleId = id;
  record.appName = name;
  record.appPath = path;
  return record;
}

RunningApplication running(const QString& id, const QString& desktopFile) {
  RunningApplication application;
  application.identity.bundleId = id;
  application.identity.desktopFilePath = desktopFile;
  application.processId = 42;
  return application;
}

RecentAppRecord stored(const QString& id, const QString& name, std::optional<QString> path) {
  RecentAppRecord record;
  record.bundleId = id;
  record.appName = name;
  record.appPath = std::move(path);
  return record;
}

// The cases refer to these entries by index, so a new entry belongs at the end. The second has an
// accented name and an id unlike it, so it can be found by name alone.
const QList<InstalledApplicationRecord> kInstalled = {
    listed(QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor"),
           QStringLiteral("/usr/share/applications/org.gnome.TextEditor.desktop")),
    listed(QStringLiteral("editor-local"), QStringLiteral("Éditeur"),
           QStringLiteral("/home/u/.local/share/applications/editor-local.desktop")),
    listed(QStringLiteral("firefox-esr"), QStringLiteral("Firefox ESR"),
           QStringLiteral("/usr/share/applications/firefox-esr.desktop")),
};

// Ids such as old-id, renamed and gone are not in the installed list, so those cases can succeed
// only through the stored path or name. The empty id yields nothing even though its running
// application names a listed file.
TEST(RecentAppResolutionTest, ResolvesOnlyToListedEntries) {
  struct Case {
    const char* name;
    QString bundleId;
    QList<RunningApplication> running;
    std::optional<RecentAppRecord> record;
    std::optional<QString> expected;
  } cases[] = {
      {"running application's desktop file",
       "org.gnome.TextEditor",
       {running("org.gnome.TextEditor", kInstalled[0].appPath)},
       std::nullopt,
       kInstalled[0].appPath},
      {"running claim of an unlisted file falls through to the id",
       "org.gnome.TextEditor",
       {running("org.gnome.TextEditor", "/tmp/evil.desktop")},
       std::nullopt,
       kInstalled[0].appPath},
      {"stored path that is listed",
       "old-id",
       {},
       stored("old-id", "x", kInstalled[2].appPath),
       kInstalled[2].appPath},
      {"stored path that is not listed, nothing else knows it",
       "gone",
       {},
       stored("gone", "Gone", QStringLiteral("/tmp/gone.desktop")),
       std::nullopt},
      {"listed id without a record", "firefox-esr", {}, std::nullopt, kInstalled[2].appPath},
      {"record found by its entry's file name",
       "renamed",
       {},
       stored("renamed", "Firefox-ESR.desktop", std::nullopt),
       kInstalled[2].appPath},
      {"record found by the shown name, accents and case ignored",
       "renamed",
       {},
       stored("renamed", " editeur ", std::nullopt),
       kInstalled[1].appPath},
      {"no record: the name is never tried", "Text Editor", {}, std::nullopt, std::nullopt},
      {"empty id", "", {running("", kInstalled[0].appPath)}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RecentAppResolution::resolvedAppPath(c.bundleId, c.running, c.record, kInstalled),
              c.expected)
        << c.name;
  }
}

TEST(RecentAppResolutionTest, FallbackNeverMatchesPartsOrFolders) {
  const QList<InstalledApplicationRecord> installed = {
      listed("a", "Files", "/usr/share/applications/org.gnome.Nautilus.desktop")};
  // File is only a part of Files, and the last two are a folder of the entry's path; blank names
  // must not match either.
  for (const char* name : {"File", "", "  ", "applications", "/usr/share/applications"}) {
    EXPECT_EQ(RecentAppResolution::fallbackAppPath(QString::fromUtf8(name), installed),
              std::nullopt)
        << name;
  }
  // A whole name matches whatever its case.
  EXPECT_EQ(RecentAppResolution::fallbackAppPath(QStringLiteral("FILES"), installed),
            installed[0].appPath);
}

} // namespace
} // namespace olvu
