/*
 * Checks the choice of icon theme as a table of plain inputs, then its effect on icons for file
 * names: the extension gives a MIME type, whose two icon names give the icon.
 */
#include "ui/desktop_icon_theme.h"
#include "ui/file_type_icon.h"

#include <QImage>
#include <QMimeDatabase>

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(DesktopIconThemeTest, ATheDesktopNamesIsKeptElseAFullThemeServes) {
  // With oxygen listed first, the third row fails if `choose` merely takes the first installed
  // theme: Adwaita is expected there.
  const QStringList installed = {QStringLiteral("oxygen"), QStringLiteral("Adwaita"),
                                 QStringLiteral("breeze")};
  struct Row {
    const char* name;
    QString current;
    QStringList defaultInherits;
    QStringList installed;
    QString expected;
  } rows[] = {
      {"the desktop's theme", "Papirus", {"breeze"}, installed, "Papirus"},
      {"the default theme's parent", "hicolor", {"breeze", "Adwaita"}, installed, "breeze"},
      {"a parent that is not installed", "", {"DMZ-White"}, installed, "Adwaita"},
      {"the base theme is no choice", "hicolor", {"hicolor"}, {"hicolor", "oxygen"}, "oxygen"},
      {"a theme without file icons", "", {}, {"hicolor"}, ""},
      {"nothing installed", "hicolor", {}, {}, "hicolor"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(DesktopIconTheme::choose(row.current, row.defaultInherits, row.installed),
              row.expected)
        << row.name;
}

// On a desktop that names no icon theme, files of different kinds get their theme icons, not
// one drawn page for all (the test machine has Adwaita, as scripts/install-deps installs).
TEST(DesktopIconThemeTest, FileCardsOfDifferentKindsGetTheirThemeIcons) {
  QMimeDatabase mimes;
  const auto iconOf = [&](const char* file) {
    // Matching by extension alone means the named files need not exist.
    const QMimeType type =
        mimes.mimeTypeForFile(QString::fromUtf8(file), QMimeDatabase::MatchExtension);
    return fileTypeIcon(type.iconName(), type.genericIconName(), false);
  };
  QList<QImage> drawn;
  for (const char* file : {"notes.txt", "report.pdf", "letter.docx", "tool.py"}) {
    const QIcon icon = iconOf(file);
    // An icon taken from a theme carries its theme name; one drawn in code has none.
    EXPECT_FALSE(icon.name().isEmpty()) << file << ": the drawn page";
    drawn << icon.pixmap(64).toImage();
  }
  // Entries follow the loop's order: 0 is notes.txt and 1 is report.pdf.
  EXPECT_NE(drawn[0], drawn[1]) << "a text and a document look alike";
}

} // namespace
} // namespace olvu
