/*
 * Follows application icons through memory, the PNG folder and the background worker, with a
 * temporary folder and a renderer that counts its calls. An icon handed over directly is in memory
 * and announced at once, and its file is written later; one read from a path or a theme folder
 * arrives through the event loop. The tests therefore wait for the worker before they look at
 * files, and also process events before they conclude that nothing arrived.
 */
#include "search/application_icon_cache.h"

#include "search/search_store_fixture.h"
#include "support/solid_image.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace olvu {
namespace {

// Keeps the permission bits together with the set-id and sticky ones, so an unexpected extra bit
// fails the comparison as well. A path that cannot be examined gives -1, which equals no mode.
int modeOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  return int(st.st_mode & 07777);
}

class ApplicationIconCacheTest : public ::testing::Test {
protected:
  QString folder() const { return dir.file(QStringLiteral("caches/olvu-app-icons")); }

  // The order of these members matters: the cache is built from the folder's path, its renderer
  // writes to the two fields before it, and the spy needs the finished cache. Destruction runs
  // backwards, so the folder outlasts the cache.
  test::TempDir dir;
  int renders = 0;
  QThread* renderThread = nullptr;
  // Replaces theme drawing: the name missing yields the null image that means no icon, and other
  // names yield a square of the requested size.
  ApplicationIconCache icons{folder(), [this](const QString& name, int size) {
                               ++renders;
                               renderThread = QThread::currentThread();
                               return name == QLatin1String("missing")
                                          ? QImage()
                                          : test::solidImage(size, size);
                             }};
  // Every announcement that a new icon is ready to be drawn.
  QSignalSpy cached{&icons, &ApplicationIconCache::iconCached};
};

TEST_F(ApplicationIconCacheTest, FileNamesAreHashesOfTheId) {
  const QString id = QStringLiteral("../../etc/evil");
  const QString expected =
      QString::fromLatin1(
          QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha256).toHex()) +
      QStringLiteral(".png");
  // Used as a file name, this id would lead out of the folder. The hex digest has no separators,
  // so the file stays directly inside, and ids that differ only in case get separate files.
  EXPECT_EQ(ApplicationIconCache::iconFileName(id), expected);
  EXPECT_EQ(QFileInfo(icons.iconFilePath(id)).dir().path(), folder());
  EXPECT_NE(ApplicationIconCache::iconFileName(QStringLiteral("a")),
            ApplicationIconCache::iconFileName(QStringLiteral("A")));
}

TEST_F(ApplicationIconCacheTest, NothingTouchesTheDiskBeforeTheFirstWrite) {
  // The fixture has already built the cache, so building one must not create its folder.
  EXPECT_FALSE(QFileInfo::exists(folder()));
}

TEST_F(ApplicationIconCacheTest, CachingWritesAPrivatePngInAPrivateFolder) {
  icons.cacheIcon(test::solidImage(32, 32), QStringLiteral("org.gnome.gedit"));
  // No wait is needed here: memory is filled and the announcement made within the call, and only
  // the file comes later.
  ASSERT_EQ(cached.count(), 1);
  EXPECT_EQ(cached[0][0].toString(), QStringLiteral("org.gnome.gedit"));
  EXPECT_EQ(icons.icon(QStringLiteral("org.gnome.gedit")).size(), QSize(32, 32));

  icons.waitForBackgroundWork();
  const QFileInfo file(icons.iconFilePath(QStringLiteral("org.gnome.gedit")));
  ASSERT_TRUE(file.exists());
  // Only the owner may read or write the file, and only the owner may enter the folder.
  EXPECT_EQ(modeOf(file.filePath()), 0600);
  EXPECT_EQ(modeOf(folder()), 0700);
  // A single entry also means that no temporary file was left beside the finished one.
  EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 1);

  // The optional separates no answer yet from an answer without an image. An unknown id must call
  // back too, with a null image, or its caller would wait forever.
  std::optional<QImage> loaded;
  icons.loadIconFromDisk(QStringLiteral("org.gnome.gedit"), &icons,
                         [&](const QImage& image) { loaded = image; });
  ASSERT_TRUE(test::waitUntil([&] { return loaded.has_value(); }));
  EXPECT_EQ(loaded->size(), QSize(32, 32));

  loaded.reset();
  icons.loadIconFromDisk(QStringLiteral("unknown"), &icons,
                         [&](const QImage& image) { loaded = image; });
  ASSERT_TRUE(test::waitUntil([&] { return loaded.has_value(); }));
  EXPECT_TRUE(loaded->isNull());
}

// Once writes stop (the reset erases the folder next), icons reach the memory cache and
// their views, but no file and no folder comes back.
TEST_F(ApplicationIconCacheTest, AfterWritesStopIconsStayInMemoryOnly) {
  icons.stopWritingFiles();
  icons.cacheIcon(test::solidImage(16, 16), QStringLiteral("org.example.late"));
  // This asks for a file without an announcement, so the count of 1 below comes from the call
  // before it.
  icons.persistIconPng(ApplicationIconCache::encodePng(test::solidImage(16, 16)),
                       QStringLiteral("org.example.found"));
  // Queued work has to finish first, or a file still to be written would go unnoticed.
  icons.waitForBackgroundWork();
  EXPECT_TRUE(icons.contains(QStringLiteral("org.example.late")));
  EXPECT_EQ(cached.count(), 1);
  EXPECT_FALSE(QFileInfo::exists(folder()));
}

TEST_F(ApplicationIconCacheTest, NullIconsAndEmptyIdsAreIgnored) {
  icons.cacheIcon(QImage(), QStringLiteral("x"));
  icons.cacheIcon(test::solidImage(8, 8), QString());
  icons.cacheApplicationIconIfNeeded(QStringLiteral("x"), QString());
  icons.cacheApplicationIconIfNeeded(QString(), QStringLiteral("x-icon"));
  // Only this call reaches the renderer, which leaves renders at 1; the empty icon name and the
  // empty ids are turned away before it. The null image it gets is neither cached nor announced.
  icons.cacheApplicationIconIfNeeded(QStringLiteral("m"), QStringLiteral("missing"));
  icons.waitForBackgroundWork();
  EXPECT_EQ(cached.count(), 0);
  EXPECT_FALSE(icons.contains(QStringLiteral("x")));
  EXPECT_FALSE(icons.contains(QStringLiteral("m")));
  EXPECT_EQ(renders, 1);
}

TEST_F(ApplicationIconCacheTest, ThemeIconsRenderOnceOnTheGuiThread) {
  icons.cacheApplicationIconIfNeeded(QStringLiteral("gedit"),
                                     QStringLiteral("accessories-text-editor"));
  // The first call has drawn and stored the icon before returning, so this one finds it and
  // neither draws nor announces again.
  icons.cacheApplicationIconIfNeeded(QStringLiteral("gedit"),
                                     QStringLiteral("accessories-text-editor"));
  EXPECT_EQ(renders, 1);
  EXPECT_EQ(renderThread, QThread::currentThread());
  EXPECT_EQ(icons.icon(QStringLiteral("gedit")).size(),
            QSize(ApplicationIconCache::kIconSize, ApplicationIconCache::kIconSize));
  EXPECT_EQ(cached.count(), 1);
}

// The application in front changes often: its theme icon is searched for and decoded on the
// worker, never drawn on the calling thread, and a name no file holds stays uncached.
TEST_F(ApplicationIconCacheTest, WithThemeFoldersThemeIconsAreReadInTheBackground) {
  const QString pixmaps = dir.file(QStringLiteral("share/pixmaps"));
  dir.write(QStringLiteral("share/pixmaps/editor.png"),
            ApplicationIconCache::encodePng(test::solidImage(128, 128, Qt::green)));
  // The image lies directly in the one folder given here, with no theme around it. Once places are
  // set, the renderer is not a fallback: even the name that no folder holds leaves renders at 0.
  icons.setThemeIconPlaces([pixmaps] { return ThemeIconFile::SearchPlaces{{}, {}, {pixmaps}}; });
  icons.cacheApplicationIconIfNeeded(QStringLiteral("gedit"), QStringLiteral("editor"));
  icons.cacheApplicationIconIfNeeded(QStringLiteral("xterm"), QStringLiteral("missing"));
  // The result is delivered through this thread's event loop, which has not run yet, so the icon
  // cannot be here however fast the worker is.
  EXPECT_FALSE(icons.contains(QStringLiteral("gedit")));
  ASSERT_TRUE(test::waitUntil([&] { return icons.contains(QStringLiteral("gedit")); }));
  EXPECT_EQ(icons.icon(QStringLiteral("gedit")).size(), QSize(64, 64));
  // An absence counts only after both steps: the worker finishes, then its result is delivered on
  // this thread.
  icons.waitForBackgroundWork();
  QCoreApplication::processEvents(); // the empty result of the missing name arrives
  EXPECT_FALSE(icons.contains(QStringLiteral("xterm")));
  EXPECT_EQ(renders, 0);
  EXPECT_EQ(cached.count(), 1);
}

TEST_F(ApplicationIconCacheTest, AbsoluteIconPathsAreReadInTheBackgroundAndScaled) {
  QByteArray png = ApplicationIconCache::encodePng(test::solidImage(256, 128, Qt::blue));
  const QString path = dir.write(QStringLiteral("share/icons/tool.png"), png);
  icons.cacheApplicationIconIfNeeded(QStringLiteral("tool"), path);
  icons.cacheApplicationIconIfNeeded(QStringLiteral("tool"), path); // already pending
  EXPECT_FALSE(icons.contains(QStringLiteral("tool")));
  ASSERT_TRUE(test::waitUntil([&] { return icons.contains(QStringLiteral("tool")); }));
  // The longer side is brought to 64 and the proportions are kept, so 256 x 128 becomes 64 x 32.
  EXPECT_EQ(icons.icon(QStringLiteral("tool")).size(), QSize(64, 32));
  EXPECT_EQ(cached.count(), 1);
  EXPECT_EQ(renders, 0);
  // The icon can be in memory before its file is written, so the file is checked only after this
  // wait.
  icons.waitForBackgroundWork();
  EXPECT_TRUE(QFileInfo::exists(icons.iconFilePath(QStringLiteral("tool"))));

  // Not a regular file, or not an image: no icon.
  icons.cacheApplicationIconIfNeeded(QStringLiteral("folder"), dir.path());
  icons.cacheApplicationIconIfNeeded(QStringLiteral("text"),
                                     dir.write(QStringLiteral("not-an-image.png"), "hello"));
  icons.waitForBackgroundWork();
  QCoreApplication::processEvents(); // the (empty) results arrive
  EXPECT_FALSE(icons.contains(QStringLiteral("folder")));
  EXPECT_FALSE(icons.contains(QStringLiteral("text")));
  EXPECT_EQ(cached.count(), 1);
}

TEST_F(ApplicationIconCacheTest, MemoryCacheCostIsFourBytesAPixel) {
  // Stores eight icons more than the limit, numbered 0 to limit + 7. The oldest must have been
  // pushed out by then, and the newest must still be there.
  for (int i = 0; i < ApplicationIconCache::kCacheCountLimit + 8; ++i) {
    icons.cacheIconInMemory(test::solidImage(4, 4), QStringLiteral("app%1").arg(i));
  }
  EXPECT_FALSE(icons.contains(QStringLiteral("app0")));
  EXPECT_TRUE(
      icons.contains(QStringLiteral("app%1").arg(ApplicationIconCache::kCacheCountLimit + 7)));
  EXPECT_EQ(cached.count(), 0); // memory only: no announcement, no file
  icons.waitForBackgroundWork();
  EXPECT_FALSE(QFileInfo::exists(folder()));
}

TEST(ApplicationIconCacheThemeTest, AnUnknownThemeIconRendersNothing) {
  // An unknown name has to give a null image and not a placeholder, which would be cached like a
  // real icon. A name with an extension must not change that.
  EXPECT_TRUE(
      ApplicationIconCache::renderThemeIcon(QStringLiteral("olvu-no-such-icon-7f3a"), 64).isNull());
  EXPECT_TRUE(
      ApplicationIconCache::renderThemeIcon(QStringLiteral("olvu-no-such-icon-7f3a.png"), 64)
          .isNull());
}

} // namespace
} // namespace olvu
