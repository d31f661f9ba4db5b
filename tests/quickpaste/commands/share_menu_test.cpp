/*
 * Builds an in-memory index of desktop entries and checks which share menu entries come out of it
 * for a text, a link or a file, and where the menu is placed. Each entry is a label, a program and
 * an argument list, with the payload already put where the Exec line's field code stood. The mail
 * entry comes first and the matching applications follow by name. The last two arguments of
 * shareMenuEntries say whether a mail composer and a terminal emulator are present, so the results
 * don't depend on the machine that runs the tests.
 */
#include "quickpaste/commands/share_menu.h"

#include "platform/desktop_file_index.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

// Goes through parseDesktopEntry, so the rows test the Exec and MimeType text as a desktop file
// would hold it. The result is dereferenced unchecked: the arguments must form an entry the parser
// accepts.
DesktopEntry app(const QString& id, const QString& name, const QString& exec,
                 const QStringList& mimeTypes, bool hidden = false, bool terminal = false) {
  const auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
  const QByteArray bytes = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n"
                                          "MimeType=%3;\nHidden=%4\nTerminal=%5\n")
                               .arg(name, exec, mimeTypes.join(u';'), flag(hidden), flag(terminal))
                               .toUtf8();
  return *parseDesktopEntry(bytes, id, id + ".desktop");
}

TEST(ShareMenuTest, MailComposerFirstThenTheApplicationsOfThePayloadsType) {
  test::TempDir dir;
  const QString png = dir.write("shot.png", QByteArray::fromHex("89504e470d0a1a0a"));
  DesktopFileIndex index;
  index.add(app("viewer", "Viewer", "viewer --new %U", {"image/png"}));
  index.add(app("gone", "Gone", "gone %f", {"image/png"}, true));
  // With no field code the path goes last, and env stays the program: "env" with A=1, bare and the
  // path.
  index.add(app("bare", "Bare", "env A=1 bare", {"image/png"}));
  index.add(app("unreadable", "Unreadable", "odd %x", {"image/png"}));
  // Claims text/plain as well, yet the text row expects mail alone: a link is matched by its
  // scheme handler and a file by its type.
  index.add(app("browser", "Browser", "browser %u", {"x-scheme-handler/https", "text/plain"}));
  // Never listed under its own name. Its mailto handler is what lets the mail entry appear, and
  // that entry runs xdg-email.
  index.add(app("mua", "Mail Client", "mua %u", {"x-scheme-handler/mailto"}));
  const QString mail = QStringLiteral("邮件");

  const struct Row {
    const char* name;
    SharePayload payload;
    QList<ShareMenuEntry> expected;
  } rows[] = {
      {"nothing to share", {}, {}},
      {"a text goes to mail only",
       {.kind = SharePayload::Kind::Text, .text = "hi"},
       {{mail, "xdg-email", {"--utf8", "--body", "hi"}}}},
      {"a link opens in the browser",
       {.kind = SharePayload::Kind::Link, .url = QUrl("https://example.org/a")},
       {{mail, "xdg-email", {"--utf8", "--body", "https://example.org/a"}},
        {"Browser", "browser", {"https://example.org/a"}}}},
      {"a file goes to the applications of its type, by name; one without a field code gets it "
       "at the end; an Exec line the rules refuse is left out",
       {.kind = SharePayload::Kind::File, .filePath = png},
       {{mail, "xdg-email", {"--utf8", "--attach", png}},
        {"Bare", "env", {"A=1", "bare", png}},
        {"Viewer", "viewer", {"--new", png}}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(shareMenuEntries(row.payload, mail, index, true, true), row.expected);
  }
}

TEST(ShareMenuTest, MailOnlyWhenAMailClientIsThere) {
  DesktopFileIndex noMailClient;
  noMailClient.add(
      app("browser", "Browser", "browser %u", {"x-scheme-handler/https", "text/plain"}));
  // A copy, so the add below leaves noMailClient without a mail handler.
  DesktopFileIndex withMailClient = noMailClient;
  withMailClient.add(app("mua", "Mail Client", "mua %u", {"x-scheme-handler/mailto"}));
  const SharePayload text{.kind = SharePayload::Kind::Text, .text = "hi"};
  const SharePayload link{.kind = SharePayload::Kind::Link, .url = QUrl("https://example.org/a")};
  const QString mail = QStringLiteral("邮件");
  const ShareMenuEntry browser{"Browser", "browser", {"https://example.org/a"}};
  // No mail client, or no composer to hand it the mail: a text has nowhere to go.
  EXPECT_EQ(shareMenuEntries(text, mail, noMailClient, true, true), QList<ShareMenuEntry>{});
  EXPECT_EQ(shareMenuEntries(text, mail, withMailClient, false, true), QList<ShareMenuEntry>{});
  EXPECT_EQ(shareMenuEntries(link, mail, noMailClient, true, true), QList<ShareMenuEntry>{browser});
  // Mail and the browser: a link keeps its browser entry whether or not mail can be offered.
  EXPECT_EQ(shareMenuEntries(link, mail, withMailClient, true, true).size(), 2);
}

// An editor that needs a terminal opens the file inside the terminal emulator, and is not
// offered where there is none: started bare it would exit at once with no word.
TEST(ShareMenuTest, ATerminalApplicationRunsInATerminalOrIsNotOffered) {
  test::TempDir dir;
  const QString notes = dir.write("notes.txt", "hello");
  DesktopFileIndex index;
  index.add(app("vim", "Vim", "vim %F", {"text/plain"}, false, true));
  index.add(app("editor", "Editor", "editor %f", {"text/plain"}));
  const SharePayload file{.kind = SharePayload::Kind::File, .filePath = notes};
  const ShareMenuEntry editor{"Editor", "editor", {notes}};
  EXPECT_EQ(shareMenuEntries(file, "Mail", index, false, true),
            (QList<ShareMenuEntry>{editor, {"Vim", "x-terminal-emulator", {"-e", "vim", notes}}}));
  // The same index without a terminal emulator: Vim drops out and the editor stays.
  EXPECT_EQ(shareMenuEntries(file, "Mail", index, false, false), QList<ShareMenuEntry>{editor});
}

// The menu opens at the pointer, 12 px inside the panel at the least.
TEST(ShareMenuTest, OpensAtThePointerHeldInsideThePanel) {
  // The panel spans x 100 to 1420 and y 500 to 712. Taking 12 px off each side leaves 112 to 1408
  // and 512 to 700, the limits in the rows. In the 20 by 10 panel the upper limits would be 8 and
  // -2, below the lower limit of 12, and the lower limit wins.
  const QRect panel(100, 500, 1320, 212);
  const struct {
    const char* name;
    QRect content;
    QPoint pointer;
    QPoint expected;
  } rows[] = {
      {"inside", panel, {700, 600}, {700, 600}},
      {"on the top-left corner", panel, {100, 500}, {112, 512}},
      {"right of and below the panel", panel, {2000, 900}, {1408, 700}},
      {"left of and above the panel", panel, {-40, 3}, {112, 512}},
      {"11 px from the right edge", panel, {1409, 600}, {1408, 600}},
      {"a panel narrower than the insets", QRect(0, 0, 20, 10), {15, 9}, {12, 12}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(shareMenuPosition(row.pointer, row.content), row.expected);
  }
}

} // namespace
} // namespace olvu
