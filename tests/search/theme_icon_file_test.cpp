/*
 * Checks how an icon name is resolved to a file in icon themes. The first test covers the size
 * arithmetic on single theme directories; the others build small theme trees in a temporary folder
 * and look names up at size 64. A lookup goes through the requested themes and what they inherit,
 * then hicolor, then the plain folders, and within a theme the size arithmetic picks the
 * directory.
 */
#include "search/theme_icon_file.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using ThemeIconFile::Directory;
using Type = Directory::Type;

// A fixed directory matches its own size and is otherwise as far away as the difference: 48 for 64
// gives 16. A scalable one is measured to its nearer bound: 96 - 64 = 32. A threshold one matches
// within its tolerance, so 62 fits under the default and 61 does not, while 70 fits with 8. At
// scale 2, size 32 covers 64 pixels, so the distance is 0, yet it is no match for scale 1.
TEST(ThemeIconFile, DirectorySizesMatchAndDistance) {
  const struct Case {
    Directory directory;
    int size;
    bool matches;
    int distance;
  } cases[] = {
      {{.size = 64, .type = Type::Fixed, .minSize = 64, .maxSize = 64}, 64, true, 0},
      {{.size = 48, .type = Type::Fixed, .minSize = 48, .maxSize = 48}, 64, false, 16},
      {{.size = 256, .type = Type::Fixed, .minSize = 256, .maxSize = 256}, 64, false, 192},
      {{.size = 32, .scale = 2, .type = Type::Fixed, .minSize = 32, .maxSize = 32}, 64, false, 0},
      {{.size = 128, .type = Type::Scalable, .minSize = 16, .maxSize = 512}, 64, true, 0},
      {{.size = 128, .type = Type::Scalable, .minSize = 96, .maxSize = 512}, 64, false, 32},
      {{.size = 16, .type = Type::Scalable, .minSize = 8, .maxSize = 32}, 64, false, 32},
      {{.size = 62, .type = Type::Threshold, .minSize = 62, .maxSize = 62}, 64, true, 0},
      {{.size = 61, .type = Type::Threshold, .minSize = 61, .maxSize = 61}, 64, false, 3},
      {{.size = 70, .type = Type::Threshold, .minSize = 70, .maxSize = 70, .threshold = 8},
       64,
       true,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.directory.size << " for " << c.size);
    EXPECT_EQ(ThemeIconFile::matchesSize(c.directory, c.size), c.matches);
    EXPECT_EQ(ThemeIconFile::sizeDistance(c.directory, c.size), c.distance);
  }
}

// Two theme folders (the system's and the user's), a theme that inherits another, hicolor
// and a plain icon folder.
class ThemeIconFileFind : public testing::Test {
protected:
  void SetUp() override {
    dir.write("system/hicolor/index.theme", "[Icon Theme]\nName=Hicolor\n"
                                            "Directories=16x16/apps,48x48/apps,256x256/apps,"
                                            "scalable/apps\n\n"
                                            "[16x16/apps]\nSize=16\nType=Threshold\n"
                                            "[48x48/apps]\nSize=48\nType=Threshold\n"
                                            "[256x256/apps]\nSize=256\nType=Threshold\n"
                                            "[scalable/apps]\nSize=128\nType=Scalable\n"
                                            "MinSize=8\nMaxSize=512\n");
    // The contents are not real images; the lookup goes by name and place.
    dir.write("system/hicolor/16x16/apps/editor.png", "png");
    dir.write("system/hicolor/48x48/apps/editor.png", "png");
    dir.write("system/hicolor/256x256/apps/editor.png", "png");
    // The user's hicolor folder has no index of its own, so its directories are known from the
    // system's index.
    dir.write("user/hicolor/48x48/apps/viewer.xpm", "xpm");
    dir.write("system/hicolor/256x256/apps/drawing.png", "png");
    dir.write("system/hicolor/scalable/apps/drawing.svg", "svg");
    dir.write("system/Plain/index.theme", "[Icon Theme]\nInherits=Base\nDirectories=64x64/apps\n"
                                          "[64x64/apps]\nSize=64\nType=Fixed\n");
    dir.write("system/Base/index.theme", "[Icon Theme]\nInherits=hicolor\n"
                                         "Directories=32x32/apps\n"
                                         "[32x32/apps]\nSize=32\nType=Fixed\n");
    dir.write("system/Base/32x32/apps/editor.png", "png");
    dir.write("pixmaps/legacy.xpm", "xpm");
    places.themeFolders = {dir.file("user"), dir.file("system")};
    places.plainFolders = {dir.file("pixmaps")};
  }
  // Looks up at 64 and returns the path relative to the temporary folder; the extra 1 drops the
  // slash. An empty result is passed on as it is.
  QString find(const QString& name, const QStringList& themes = {}) {
    ThemeIconFile::SearchPlaces p = places;
    p.themes = themes;
    const QString path = ThemeIconFile::find(name, 64, p);
    return path.isEmpty() ? path : path.mid(dir.path().size() + 1);
  }

  test::TempDir dir;
  ThemeIconFile::SearchPlaces places;
};

TEST_F(ThemeIconFileFind, TheFirstThemeWithTheIconGivesItsBestSize) {
  // None of the three sizes matches 64, so the distances decide: 48 for the 16 directory, 16 for
  // the 48 one and 192 for the 256 one.
  EXPECT_EQ(find("editor"), "system/hicolor/48x48/apps/editor.png"); // nearest to 64
  EXPECT_EQ(find("editor.png"), "system/hicolor/48x48/apps/editor.png");
  // The scalable directory spans 8 to 512 and so matches 64 outright, ahead of the 256 png.
  EXPECT_EQ(find("drawing"), "system/hicolor/scalable/apps/drawing.svg"); // drawn at 64
  EXPECT_EQ(find("viewer"), "user/hicolor/48x48/apps/viewer.xpm");        // every theme folder
  // The user's theme, through what it inherits, before hicolor.
  EXPECT_EQ(find("editor", {"Plain"}), "system/Base/32x32/apps/editor.png");
  EXPECT_EQ(find("drawing", {"Plain"}), "system/hicolor/scalable/apps/drawing.svg");
  // A theme without a folder does not end the search; hicolor follows although the list does not
  // name it.
  EXPECT_EQ(find("editor", {"Missing"}), "system/hicolor/48x48/apps/editor.png");
  EXPECT_EQ(find("legacy"), "pixmaps/legacy.xpm");
  // Names that are empty, contain a slash or start with a dot find nothing, even where the joined
  // path would reach a real file such as pixmaps/legacy.xpm.
  for (const char* none : {"absent", "", "../pixmaps/legacy", "48x48/apps/editor", ".hidden"})
    EXPECT_EQ(find(none), QString()) << none;
}

TEST_F(ThemeIconFileFind, ThemesThatInheritEachOtherEnd) {
  // The two themes name each other and neither names hicolor. The search must visit each once,
  // still reach hicolor, and end with an empty result when the icon is nowhere.
  dir.write("system/LoopA/index.theme", "[Icon Theme]\nInherits=LoopB\nDirectories=\n");
  dir.write("system/LoopB/index.theme", "[Icon Theme]\nInherits=LoopA\nDirectories=\n");
  EXPECT_EQ(find("editor", {"LoopA"}), "system/hicolor/48x48/apps/editor.png");
  EXPECT_EQ(find("absent", {"LoopA"}), QString());
}

} // namespace
} // namespace olvu
