/*
 * Checks where an application's icon comes from when memory lacks it: the file written earlier, a
 * running application's window, a theme icon or the desktop file of its id. Colour and size tell
 * these apart, with blue for the renderer, green for image files and a narrow 16 x 32 image for
 * the window. Answers come through callbacks while the event loop runs, except on cancellation,
 * which answers at once.
 */
#include "search/application_icon_lookup.h"

#include "search/application_icon_cache.h"
#include "support/solid_image.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>

namespace olvu {
namespace {

class ApplicationIconLookupTest : public ::testing::Test {
protected:
  // Only window 7 has an image and only themed resolves to a theme name, so other ids depend on a
  // cached file or a desktop file. The callbacks read the fixture's fields when they are called,
  // so a test may set running after the lookup has been built.
  ApplicationIconLookup::Sources sources() {
    ApplicationIconLookup::Sources s;
    s.windowIcon = [this](quint32 window) {
      ++windowReads;
      return window == 7 ? test::solidImage(16, 32) : QImage();
    };
    s.runningApplications = [this] { return running; };
    s.resolvedIconName = [](const QString& id) {
      return id == QLatin1String("themed") ? QStringLiteral("themed-icon") : QString();
    };
    s.renderThemeIcon = [](const QString&, int size) {
      return test::solidImage(size, size, Qt::blue);
    };
    s.desktopFileFolders = {dir.file("applications")};
    return s;
  }

  // Turns the callback into a return value by waiting for it. If the wait runs out, the failure is
  // recorded and a null image comes back, so the caller's own checks still run.
  QImage lookUp(const QString& id, const QString& path = {}) {
    std::optional<QImage> result;
    lookup.appIcon(id, path, true, nullptr, [&](const QImage& image) { result = image; });
    EXPECT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    return result.value_or(QImage());
  }

  // The lookup takes the cache and calls sources(), which uses the folder, the counter and the
  // running list, so these must be declared before it.
  test::TempDir dir;
  ApplicationIconCache cache{dir.file("olvu-app-icons")};
  std::atomic<int> windowReads = 0;
  QList<RunningApplication> running;
  ApplicationIconLookup lookup{cache, sources()};
  QSignalSpy ticks{&lookup, &ApplicationIconLookup::renderTick};
};

TEST_F(ApplicationIconLookupTest, CachedLookupsRememberMissesUntilAFullLookupLoads) {
  EXPECT_TRUE(lookup.cachedAppIcon(QString()).isNull());
  // Answers null at once, and the miss is recorded only later, hence the wait below. A cached
  // lookup does not try the theme, so themed counts as a miss until the full lookup loads its icon
  // and clears the mark.
  EXPECT_TRUE(lookup.cachedAppIcon("themed").isNull());
  ASSERT_TRUE(test::waitUntil([&] { return lookup.isKnownMiss("themed"); }));
  EXPECT_TRUE(lookup.cachedAppIcon("themed").isNull());

  const QImage icon = lookUp("themed");
  EXPECT_EQ(icon.size(), QSize(64, 64));
  EXPECT_FALSE(lookup.isKnownMiss("themed"));
  EXPECT_EQ(lookup.cachedAppIcon("themed").size(), QSize(64, 64));
  EXPECT_EQ(ticks.count(), 1);
}

TEST_F(ApplicationIconLookupTest, ARunningApplicationsIconIsNormalisedAndWritten) {
  RunningApplication app;
  app.identity.bundleId = "editor";
  app.windowId = 7;
  running = {app};
  const QImage icon = lookUp("editor");
  EXPECT_EQ(icon.size(), QSize(64, 64));
  // The file must be written before the second cache looks for it.
  lookup.waitForBackgroundWork();
  EXPECT_TRUE(QFile::exists(cache.iconFilePath("editor")));

  // A fresh memory finds it in the file: the window is not asked again.
  ApplicationIconCache otherCache{dir.file("olvu-app-icons")};
  // Same folder, but an empty memory. As the running list is emptied too, only the file can supply
  // the icon.
  ApplicationIconLookup other{otherCache, sources()};
  const int readsBefore = windowReads;
  running.clear();
  std::optional<QImage> again;
  other.appIcon("editor", {}, false, nullptr, [&](const QImage& image) { again = image; });
  ASSERT_TRUE(test::waitUntil([&] { return again.has_value(); }));
  EXPECT_EQ(again->size(), QSize(64, 64));
  EXPECT_EQ(windowReads, readsBefore);
}

TEST_F(ApplicationIconLookupTest, FallsBackToTheDesktopFileOfTheId) {
  ASSERT_TRUE(QDir().mkpath(dir.file("applications")));
  ASSERT_TRUE(test::solidImage(48, 48, Qt::green).save(dir.file("tool.png")));
  QFile desktop(dir.file("applications/tool.desktop"));
  ASSERT_TRUE(desktop.open(QIODevice::WriteOnly));
  // The icon is given as an absolute path, so no theme is involved. The 48 x 48 image comes back
  // as 64 x 64 and green, which rules out the blue renderer.
  desktop.write(
      "[Desktop Entry]\nType=Application\nName=Tool\nIcon=" + dir.file("tool.png").toUtf8() + "\n");
  // Closing flushes the text to the file before the lookup reads it.
  desktop.close();
  const QImage icon = lookUp("tool");
  ASSERT_EQ(icon.size(), QSize(64, 64));
  EXPECT_EQ(icon.pixelColor(10, 10), QColor(Qt::green));
  // An id that would leave the folders finds nothing.
  QFile::copy(dir.file("applications/tool.desktop"), dir.file("escape.desktop"));
  // The copy lies exactly where ../escape leads from the applications folder, so a null answer
  // means the id was turned down and not that the file was absent.
  EXPECT_TRUE(lookUp("../escape").isNull());
}

// A theme icon whose file the theme folders hold is read from that file; one they lack goes
// to the GUI thread's renderer.
TEST_F(ApplicationIconLookupTest, AThemeIconFileIsReadWithoutTheRenderer) {
  // The index lists the subfolder and its size. Icons of a theme are looked for in the listed
  // subfolders, so the image below needs this entry to be found.
  dir.write("icons/hicolor/index.theme",
            "[Icon Theme]\nDirectories=48x48/apps\n[48x48/apps]\nSize=48\nType=Fixed\n");
  // QImage::save creates no folders, so the path has to exist first.
  ASSERT_TRUE(QDir().mkpath(dir.file("icons/hicolor/48x48/apps")));
  ASSERT_TRUE(test::solidImage(48, 48, Qt::green)
                  .save(dir.file("icons/hicolor/48x48/apps/themed-icon.png")));
  ApplicationIconLookup::Sources withPlaces = sources();
  withPlaces.themeIconPlaces = [this] {
    return ThemeIconFile::SearchPlaces{{}, {dir.file("icons")}, {}};
  };
  ApplicationIconLookup themed{cache, withPlaces};
  std::optional<QImage> icon;
  themed.appIcon("themed", {}, false, nullptr, [&](const QImage& image) { icon = image; });
  ASSERT_TRUE(test::waitUntil([&] { return icon.has_value(); }));
  ASSERT_EQ(icon->size(), QSize(64, 64));
  EXPECT_EQ(icon->pixelColor(10, 10), QColor(Qt::green));

  QFile::remove(dir.file("icons/hicolor/48x48/apps/themed-icon.png"));
  // A write still under way could bring the icon back after its removal, so the worker is drained
  // before and after it. The new lookup then starts with neither a theme file nor a cached icon,
  // and blue proves that the renderer answered.
  themed.waitForBackgroundWork();
  cache.removeIcon("themed");
  cache.waitForBackgroundWork();
  ApplicationIconLookup unfound{cache, withPlaces};
  icon.reset();
  unfound.appIcon("themed", {}, false, nullptr, [&](const QImage& image) { icon = image; });
  ASSERT_TRUE(test::waitUntil([&] { return icon.has_value(); }));
  EXPECT_EQ(icon->pixelColor(10, 10), QColor(Qt::blue));
}

TEST_F(ApplicationIconLookupTest, TwoLookupsShareOneLoader) {
  RunningApplication app;
  app.identity.bundleId = "editor";
  app.windowId = 7;
  running = {app};
  std::optional<QImage> first;
  std::optional<QImage> second;
  // No events are processed between the two calls, so the second meets the first still loading and
  // joins it, which the single window read confirms. A caller that joins must accept an icon that
  // is not 64 x 64.
  lookup.appIcon("editor", {}, true, nullptr, [&](const QImage& image) { first = image; });
  lookup.appIcon("editor", {}, true, nullptr, [&](const QImage& image) { second = image; });
  ASSERT_TRUE(test::waitUntil([&] { return first && second; }));
  EXPECT_EQ(windowReads, 1);
  EXPECT_EQ(first->size(), QSize(64, 64));
  EXPECT_EQ(second->size(), QSize(16, 32)); // as the loader found it
}

TEST_F(ApplicationIconLookupTest, TheInstalledPreloadTicksOncePerBatchAndOnlyWhenNeeded) {
  cache.cacheIconInMemory(test::solidImage(64, 64), "a");
  cache.cacheIconInMemory(test::solidImage(64, 64), "b");
  // Both icons are already in memory, so nothing new can be drawn and no tick is due.
  auto all = lookup.preloadInstalledApplicationIcons({{"a", {}}, {"b", {}}}, 8);
  lookup.waitForBackgroundWork();
  QCoreApplication::processEvents();
  EXPECT_EQ(ticks.count(), 0);

  // Only themed gains an icon here: a and b are cached, and unknown has no source. One tick stands
  // for the whole batch.
  auto batch = lookup.preloadInstalledApplicationIcons(
      {{"a", {}}, {"themed", {}}, {"unknown", {}}, {"b", {}}}, 8);
  ASSERT_TRUE(test::waitUntil([&] { return ticks.count() == 1; }));
  // Draining the work after the first tick gives a second one the chance to show up.
  lookup.waitForBackgroundWork();
  QCoreApplication::processEvents();
  EXPECT_EQ(ticks.count(), 1);

  auto cancelled = lookup.preloadInstalledApplicationIcons({{"other", {}}, {"more", {}}}, 8);
  cancelled->cancel();
  lookup.waitForBackgroundWork();
  QCoreApplication::processEvents();
  // The count runs on from the batch before, so 1 means that the cancelled one added nothing.
  EXPECT_EQ(ticks.count(), 1);
}

TEST_F(ApplicationIconLookupTest, CancelledLoadsAnswerAtOnceAndCacheNothingLater) {
  std::optional<QImage> answer;
  lookup.appIcon("themed", {}, true, nullptr, [&](const QImage& image) { answer = image; });
  ASSERT_EQ(lookup.loadsInFlight(), 1);
  lookup.cancelAllLoads();
  // The callback has run inside cancelAllLoads, before any event was processed: a waiting caller
  // gets a null image and not silence.
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answer->isNull());
  EXPECT_EQ(lookup.loadsInFlight(), 0);
  // The worker may finish its load in spite of the cancellation, so a late result gets its chance
  // to arrive before the cache is checked.
  lookup.waitForBackgroundWork();
  QCoreApplication::processEvents();
  EXPECT_FALSE(cache.contains("themed"));
  EXPECT_EQ(ticks.count(), 0);
  // A new lookup after the cancellation loads as usual.
  EXPECT_FALSE(lookUp("themed").isNull());
}

} // namespace
} // namespace olvu
