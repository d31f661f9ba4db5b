/*
 * Writes a user and a system tree of desktop files into a temporary directory, scans both in one
 * call and compares the complete sorted list of names. The scan takes the directories in order of
 * precedence, the current desktop names, Olvu's own id and a callback that tells whether a program
 * exists. One entry is then looked up by id to check its other fields.
 */
#include "search/installed_applications_scan.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace InstalledApplicationsScan;

QByteArray desktopFile(const QByteArray& name, const QByteArray& extra = {}) {
  return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=run\n" + extra;
}

TEST(InstalledApplicationsScan, ListingRules) {
  test::TempDir dir;
  const QString user = dir.file("user/applications");
  const QString system = dir.file("system/applications");
  dir.write("user/applications/org.b.Editor.desktop", desktopFile("Editor (user)"));
  dir.write("system/applications/org.b.Editor.desktop", desktopFile("Editor (system)"));
  // This file has no name and is hidden, yet it still claims its id, so the system copy with the
  // same file name must not appear.
  dir.write("user/applications/org.c.Masked.desktop", "[Desktop Entry]\nHidden=true\n");
  dir.write("system/applications/org.c.Masked.desktop", desktopFile("Masked"));
  dir.write("system/applications/nodisplay.desktop", desktopFile("Quiet", "NoDisplay=true\n"));
  dir.write("system/applications/only-kde.desktop", desktopFile("KDE only", "OnlyShowIn=KDE;\n"));
  dir.write("system/applications/only-ours.desktop",
            desktopFile("Openbox only", "OnlyShowIn=Openbox;\n"));
  dir.write("system/applications/not-ours.desktop",
            desktopFile("Not here", "NotShowIn=Openbox;\n"));
  dir.write("system/applications/tryexec.desktop", desktopFile("Missing", "TryExec=missing\n"));
  // Olvu's own entry is listed in spite of NoDisplay and a failing TryExec, either of which
  // removes another application above.
  dir.write("system/applications/com.brinmoor.olvu.desktop",
            desktopFile("Olvu", "NoDisplay=true\nTryExec=missing\n"));
  dir.write("system/applications/sub/app10.desktop", desktopFile("App 10"));
  dir.write("system/applications/sub/app2.desktop", desktopFile("App 2"));
  dir.write("system/applications/nameless.desktop",
            "[Desktop Entry]\nType=Application\nExec=run\n");

  const auto records = scan({user, system}, {"Openbox"}, "com.brinmoor.olvu",
                            [](const QString& program) { return program != "missing"; });
  QStringList names;
  for (const auto& record : records)
    names << record.appName;
  // Numbers compare by value, so App 2 precedes App 10, and case is ignored, so nameless precedes
  // Olvu. An entry without a Name shows its file's base name.
  EXPECT_EQ(names,
            (QStringList{"App 2", "App 10", "Editor (user)", "nameless", "Olvu", "Openbox only"}));
  // The id is the file name without its suffix.
  const auto editor = std::find_if(records.begin(), records.end(),
                                   [](const auto& r) { return r.bundleId == "org.b.Editor"; });
  ASSERT_NE(editor, records.end());
  EXPECT_EQ(editor->appPath, user + "/org.b.Editor.desktop");
  EXPECT_TRUE(editor->updatedAt.has_value());
  EXPECT_EQ(editor->normalizedDisplayName, "editor (user)");
}

} // namespace
} // namespace olvu
