/*
 * Checks how the Exec line of a desktop entry becomes an argument list to start a program with.
 * Most cases write a whole entry as text, parse it and expand the result, so file-level escapes,
 * quoting and field codes are tested together. Further tests cover lines that must be refused, an
 * optional file or URL to open, and the other launch fields the parser keeps.
 */
#include "platform/desktop_entry.h"
#include "platform/desktop_exec.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

// A code standing alone disappears with its argument when there is no file, but inside a word only
// the code goes, leaving "--file=". %i becomes two arguments, and %c stays one even when the name
// has a space. Escapes are undone twice, first for the file and then for the quotes: \\$ becomes
// \$ and then $, and four backslashes end as one. Since \s and \t turn into blanks in the first
// round, they separate arguments.
TEST(DesktopExec, ArgumentsFollowTheDesktopEntryRules) {
  struct Case {
    QByteArray execLine; // as written in the file
    QStringList expected;
  } cases[] = {
      {"gedit %U", {"gedit"}},
      {"app --file=%f -x", {"app", "--file=", "-x"}},
      {"app %F %u %d %D %n %N %v %m", {"app"}},
      {"app 100%% \"50%%\"", {"app", "100%", "50%"}},
      {"app %i", {"app", "--icon", "app-icon"}},
      {"app --name=%c --from %k", {"app", "--name=My App", "--from", "/apps/my.desktop"}},
      {R"("/opt/my app/run" "a b" c\sd)", {"/opt/my app/run", "a b", "c", "d"}},
      {R"(sh -c "echo \\"q\\" \\$HOME \\` \\\\")", {"sh", "-c", "echo \"q\" $HOME ` \\"}},
      {"a\\tb", {"a", "b"}},
      {"a  \"\"  b", {"a", "", "b"}},
  };
  for (const Case& c : cases) {
    const QByteArray file =
        "[Desktop Entry]\nType=Application\nName=My App\nIcon=app-icon\nExec=" + c.execLine + "\n";
    const auto entry = parseDesktopEntry(file, "my", "/apps/my.desktop");
    ASSERT_TRUE(entry);
    const auto arguments = desktopExecArguments(*entry);
    ASSERT_TRUE(arguments) << c.execLine.constData() << ": " << arguments.error().toStdString();
    EXPECT_EQ(*arguments, c.expected) << c.execLine.constData();
  }
}

// The refused lines have an unknown code, an unclosed quote, a lone % at the end, %i inside a word
// (where its two arguments cannot fit), or a backslash before a character that takes none. The
// last three leave no program name to start.
TEST(DesktopExec, RefusesWhatItCannotReadExactly) {
  const char* refused[] = {
      "app %x", "app \"open", "app %", "app --x=%i", R"(app "a\q")", "%U", "", "\"\" arg",
  };
  for (const char* exec : refused) {
    // The field is set directly, without the parser, so a refusal can come from
    // desktopExecArguments alone.
    DesktopEntry entry;
    entry.exec = QString::fromUtf8(exec);
    EXPECT_FALSE(desktopExecArguments(entry)) << exec;
  }
}

// The argument replaces a file or URL code, and is added at the end if the line has none. A code
// inside quotes is plain text, so "%f" stays as written and the argument still goes last. An empty
// argument adds nothing, not even an empty string.
TEST(DesktopExec, AFileOrUrlTakesTheFileCodesOrGoesLast) {
  struct Case {
    QByteArray execLine;
    QString argument;
    QStringList expected;
  } cases[] = {
      {"gimp %U", "/tmp/a b.png", {"gimp", "/tmp/a b.png"}},
      {"app --file=%f", "/x", {"app", "--file=/x"}},
      {"app %u %d", "https://x.io", {"app", "https://x.io"}},
      {"app \"%f\"", "/x", {"app", "%f", "/x"}},
      {"app --name=%c 100%%", "/x", {"app", "--name=My App", "100%", "/x"}},
      {"\"/opt/my app/run\" %F", "/x", {"/opt/my app/run", "/x"}},
      {"app %u", "", {"app"}},
      {"app", "", {"app"}},
  };
  for (const Case& c : cases) {
    const QByteArray file =
        "[Desktop Entry]\nType=Application\nName=My App\nExec=" + c.execLine + "\n";
    const auto entry = parseDesktopEntry(file, "my", "/apps/my.desktop");
    ASSERT_TRUE(entry);
    const auto arguments = desktopExecArguments(*entry, c.argument);
    ASSERT_TRUE(arguments) << c.execLine.constData();
    EXPECT_EQ(*arguments, c.expected) << c.execLine.constData();
  }
  // An argument must not rescue a line that cannot be read, so it is refused here as well.
  DesktopEntry unreadable;
  unreadable.exec = QStringLiteral("app %x");
  EXPECT_FALSE(desktopExecArguments(unreadable, QStringLiteral("/x")));
}

TEST(DesktopExec, EntryKeepsLaunchFields) {
  const auto entry = parseDesktopEntry("[Desktop Entry]\nType=Application\nName=T\nExec=t\n"
                                       "Path=/work\nTerminal=true\nNoDisplay=true\n"
                                       "OnlyShowIn=GNOME;KDE;\nNotShowIn=XFCE\nTryExec=t\n",
                                       "t", "/a/t.desktop");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->workingDirectory, "/work");
  EXPECT_TRUE(entry->terminal);
  EXPECT_TRUE(entry->noDisplay);
  // The semicolon after the last item ends the list and does not add an empty third entry.
  EXPECT_EQ(entry->onlyShowIn, (QStringList{"GNOME", "KDE"}));
  EXPECT_EQ(entry->notShowIn, QStringList{"XFCE"});
  EXPECT_EQ(entry->tryExec, "t");
}

} // namespace
} // namespace olvu
