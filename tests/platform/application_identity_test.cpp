/*
 * Checks how a window's reported facts become an application identity: id, display name, icon name
 * and desktop file path. The fixture writes a user and a system applications folder to a temporary
 * directory and scans both into an index, and the fixture's tests pass hand-made WindowFacts with
 * that index to the resolver. A fact that matches an entry takes its name and icon from that
 * entry, while an unmatched but acceptable one still supplies an id. Identifiers that fail
 * validation are passed over in favour of the next fact. The last test covers the validator by
 * itself and needs no fixture.
 */
#include "platform/application_identity.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

// The body is appended straight after the header, so it must consist of whole key lines that end
// in a newline.
QByteArray desktopFile(const char* body) {
  return QByteArray("[Desktop Entry]\nType=Application\n") + body;
}

// A small applications tree: a user folder that overrides and hides system entries, and a
// system folder with the usual ways an application names itself.
class ApplicationIdentityTest : public ::testing::Test {
protected:
  void SetUp() override {
    // It has the same relative path as a system entry below, and so the same id. Hidden=true makes
    // the user file cancel the system one: the "hidden entry masks system file" case expects
    // neither the name "Hidden" nor a file path.
    dir_.write("user/applications/org.example.Hidden.desktop",
               "[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\n");
    // The same id also exists in the system folder, with another name and icon. The "gtk id" case
    // expects "My Editor" and "user-editor", which shows that the user copy wins.
    dir_.write("user/applications/org.example.Editor.desktop",
               desktopFile("Name=My Editor\nIcon=user-editor\n"));
    dir_.write("system/applications/org.example.Editor.desktop",
               desktopFile("Name=Editor\nIcon=editor\n"));
    dir_.write("system/applications/org.example.Hidden.desktop", desktopFile("Name=Hidden\n"));
    // StartupWMClass differs from the file name, so a window of class "Gnome-terminal" reaches
    // this entry through that key. The translated name is there to be picked over the plain one.
    dir_.write("system/applications/org.gnome.Terminal.desktop",
               desktopFile("Name=Terminal\nName[de]=Terminal DE\nIcon=terminal\n"
                           "StartupWMClass=Gnome-terminal\nExec=gnome-terminal --window\n"));
    // The program is not the first word of Exec: "env" and a variable assignment come before it.
    // Matching by executable has to look past both to find the path.
    dir_.write("system/applications/firefox-esr.desktop",
               desktopFile("Name=Firefox\nIcon=firefox-esr\nExec=env MOZ=1 "
                           "/usr/lib/firefox-esr/firefox-esr %u\n"));
    dir_.write("system/applications/xterm.desktop", desktopFile("Name=XTerm\nIcon=xterm\n"));
    // The sub-folder becomes part of the id, joined with a hyphen: kde4/okular.desktop is found as
    // "kde4-okular".
    dir_.write("system/applications/kde4/okular.desktop", desktopFile("Name=Okular\n"));
    dir_.write("system/applications/link.desktop", "[Desktop Entry]\nType=Link\nName=Not an app\n");
    // The folder order is the precedence, so the user folder must come first for its entries to
    // override and hide the system ones. The scan follows the writes because it has to find the
    // files in place. The language list makes "Terminal DE" the expected name.
    index_ = DesktopFileIndex::scan(
        {dir_.file("user/applications"), dir_.file("system/applications")}, {"de"});
  }

  test::TempDir dir_;
  DesktopFileIndex index_;
};

// A GTK id outranks the window class even when no desktop file knows it: "org.unlisted.App" stays
// the id, and the class only lends the name "App". With no match at all, the class part is
// preferred to the instance part ("Tool", not "tool"), and the executable's file name serves when
// no other fact is given. Linux adds " (deleted)" to the path of a running program whose file was
// replaced, so that suffix must go before matching.
TEST_F(ApplicationIdentityTest, ResolvesFromWindowFacts) {
  struct Case {
    const char* label;
    WindowFacts facts;
    QString bundleId;
    QString name;
    QString iconName;
    QString desktopFile; // relative to the fixture folder, empty for none
  };
  const QList<Case> cases = {
      {"gtk id",
       {.gtkApplicationId = "org.example.Editor", .wmClassClass = "Other"},
       "org.example.Editor",
       "My Editor",
       "user-editor",
       "user/applications/org.example.Editor.desktop"},
      {"kde file with suffix",
       {.kdeDesktopFile = "org.gnome.Terminal.desktop"},
       "org.gnome.Terminal",
       "Terminal DE",
       "terminal",
       "system/applications/org.gnome.Terminal.desktop"},
      {"startup wm class",
       {.wmClassInstance = "gnome-terminal-server", .wmClassClass = "Gnome-terminal"},
       "org.gnome.Terminal",
       "Terminal DE",
       "terminal",
       "system/applications/org.gnome.Terminal.desktop"},
      {"wm class as file name, any case",
       {.wmClassInstance = "xterm", .wmClassClass = "XTerm"},
       "xterm",
       "XTerm",
       "xterm",
       "system/applications/xterm.desktop"},
      {"executable against Exec",
       {.processId = 42, .executablePath = "/usr/lib/firefox-esr/firefox-esr"},
       "firefox-esr",
       "Firefox",
       "firefox-esr",
       "system/applications/firefox-esr.desktop"},
      {"replaced executable",
       {.processId = 42, .executablePath = "/usr/bin/xterm (deleted)"},
       "xterm",
       "XTerm",
       "xterm",
       "system/applications/xterm.desktop"},
      {"sub-folder id",
       {.wmClassClass = "kde4-okular"},
       "kde4-okular",
       "Okular",
       "",
       "system/applications/kde4/okular.desktop"},
      {"unlisted gtk id beats wm class",
       {.gtkApplicationId = "org.unlisted.App", .wmClassClass = "App"},
       "org.unlisted.App",
       "App",
       "",
       ""},
      {"wm class without desktop file",
       {.wmClassInstance = "tool", .wmClassClass = "Tool"},
       "Tool",
       "Tool",
       "",
       ""},
      {"executable name last",
       {.processId = 7, .executablePath = "/opt/bin/mytool"},
       "mytool",
       "mytool",
       "",
       ""},
      {"hidden entry masks system file",
       {.gtkApplicationId = "org.example.Hidden"},
       "org.example.Hidden",
       "org.example.Hidden",
       "",
       ""},
      {"not an application", {.wmClassClass = "link"}, "link", "link", "", ""},
      {"nothing known", {}, "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const ApplicationIdentity id = ApplicationIdentityResolver::resolve(c.facts, index_);
    EXPECT_EQ(id.bundleId, c.bundleId);
    EXPECT_EQ(id.name, c.name);
    EXPECT_EQ(id.iconName, c.iconName);
    // An empty expectation stands for no desktop file and is compared as an empty string, not
    // turned into a path below the fixture folder.
    EXPECT_EQ(id.desktopFilePath, c.desktopFile.isEmpty() ? QString() : dir_.file(c.desktopFile));
  }
}

// A refused identifier does not end the search: the class with a newline falls through to the
// executable and gives "tool". Two cases point at xterm.desktop, one by absolute path and one by
// climbing out of the folder, and must still give no id although the fixture has an entry of that
// name.
TEST_F(ApplicationIdentityTest, HostileIdentifiersAreNeverUsed) {
  struct Case {
    const char* label;
    WindowFacts facts;
    QString bundleId;
  };
  const QList<Case> cases = {
      {"gtk parent path", {.gtkApplicationId = "../x", .wmClassClass = "Safe"}, "Safe"},
      {"gtk slash", {.gtkApplicationId = "a/b", .wmClassClass = "Safe"}, "Safe"},
      {"kde absolute path", {.kdeDesktopFile = "/usr/share/applications/xterm.desktop"}, ""},
      {"kde dots", {.kdeDesktopFile = "...desktop", .wmClassClass = "Safe"}, "Safe"},
      {"class with newline",
       {.wmClassClass = "Bad\nName", .executablePath = "/usr/bin/tool"},
       "tool"},
      {"class with escape", {.wmClassClass = QString("a") + QChar(0x1b)}, ""},
      {"class is a dot", {.wmClassClass = "."}, ""},
      {"executable is dots", {.processId = 3, .executablePath = "/tmp/.."}, ""},
      {"wm class climbing to a real file", {.wmClassClass = "../applications/xterm"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const ApplicationIdentity id = ApplicationIdentityResolver::resolve(c.facts, index_);
    EXPECT_EQ(id.bundleId, c.bundleId);
    // The empty id has to be allowed separately, because the validator rejects an empty string.
    EXPECT_TRUE(id.bundleId.isEmpty() || isSafeApplicationIdentifier(id.bundleId));
    // The fallback names "Safe" and "tool" have no entry in the fixture, so a path here would mean
    // that a refused identifier had been used for a lookup.
    EXPECT_TRUE(id.desktopFilePath.isEmpty());
  }
}

// The third argument is the program's own process id. When it equals the window's, it outranks the
// other facts: without it, the class "XTerm" would lead to xterm.desktop.
TEST_F(ApplicationIdentityTest, OwnWindowsAreOlvu) {
  const WindowFacts facts{.wmClassClass = "XTerm", .processId = 1234};
  const ApplicationIdentity id = ApplicationIdentityResolver::resolve(facts, index_, 1234);
  EXPECT_EQ(id.bundleId, "com.brinmoor.olvu");
  EXPECT_EQ(id.name, "Olvu");
}

// Single dots inside a name are fine, but two in a row are refused even without a slash, as in
// "a..b". The length limit is inclusive: 255 characters pass and 256 do not.
TEST(ApplicationIdentifier, Validation) {
  const QList<std::pair<QString, bool>> cases = {
      {"org.gnome.TextEditor", true},
      {"xterm", true},
      {"Gnome-terminal", true},
      {"", false},
      {".", false},
      {"..", false},
      {"../x", false},
      {"a/b", false},
      {"a..b", false},
      {"tab\there", false},
      {QString(256, 'a'), false},
      {QString(255, 'a'), true},
  };
  for (const auto& [id, ok] : cases)
    EXPECT_EQ(isSafeApplicationIdentifier(id), ok) << qPrintable(id);
}

} // namespace
} // namespace olvu
