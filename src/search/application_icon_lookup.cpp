/*
 * Finds application icons while keeping file reads off the GUI thread. cachedAppIcon answers from
 * the shared memory cache and at most starts a read of the stored icon file, while appIcon runs a
 * chain of sources on worker_ and ends in finishLoad, which caches the result, has it stored and
 * hands it out. The worker's task works on copies and touches no member, so loads_, misses_ and
 * diskReads_ need no lock. Preloads are chains of appIcon calls, each started from the callback of
 * the one before. Raising loadGeneration_ makes the results of older loaders count for nothing.
 */
#include "search/application_icon_lookup.h"

#include "foundation/regular_file.h"
#include "platform/desktop_entry.h"
#include "search/application_icon_cache.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace olvu {
namespace {

constexpr qint64 kMaxDesktopFileBytes = 256 * 1024;

// What the worker found: an image, or a theme icon name only the GUI thread can render.
struct Found {
  QImage image;
  QString themeIconName;
};

// An icon name: an absolute path, or a theme icon whose file the theme folders hold, is
// decoded here (told its format: drawn through QIcon, a PNG theme icon has Qt load every
// image-format plugin to ask which one reads "png"); other theme names go back to the GUI
// thread.
Found fromIconName(const QString& iconName,
                   const std::optional<ThemeIconFile::SearchPlaces>& places) {
  if (iconName.isEmpty()) return {};
  QImage icon =
      ApplicationIconCache::decodeNamedIcon(iconName, ApplicationIconLookup::kIconSize, places);
  // An absolute path ends here even when its image is null: it is not a theme name, so the GUI
  // thread could not render it either.
  if (!icon.isNull() || QDir::isAbsolutePath(iconName)) return {icon, {}};
  return {{}, iconName};
}

QString desktopFileIconName(const QString& path) {
  if (!path.endsWith(QLatin1String(".desktop"))) return {};
  const auto bytes = readRegularFile(path, kMaxDesktopFileBytes);
  if (!bytes) return {};
  // The entry's id is the file name without its last suffix only: "org.example.Viewer.desktop"
  // gives "org.example.Viewer", where baseName() would stop at "org".
  const auto entry = parseDesktopEntry(*bytes, QFileInfo(path).completeBaseName(), path);
  return entry ? entry->iconName : QString();
}

// The desktop file named after the id in the first folder that has one. An id that could
// reach outside the folders is not looked for.
QString desktopFileIconNameFor(const QString& bundleId, const QStringList& folders) {
  if (bundleId.isEmpty() || bundleId.contains(QLatin1Char('/')) || bundleId.startsWith('.'))
    return {};
  for (const QString& folder : folders) {
    const QString path = folder + QLatin1Char('/') + bundleId + QLatin1String(".desktop");
    // The first existing file decides. If it names no icon the result is empty, and later folders
    // are not tried, so the order of `folders` is their precedence.
    if (QFileInfo::exists(path)) return desktopFileIconName(path);
  }
  return {};
}

} // namespace

ApplicationIconLookup::ApplicationIconLookup(ApplicationIconCache& cache, Sources sources,
                                             QObject* parent)
    : QObject(parent), cache_(cache), sources_(std::move(sources)) {}

ApplicationIconLookup::~ApplicationIconLookup() {
  // Blocks until the loaders already queued have run, while the members are still alive.
  worker_.waitForIdle();
}

QImage ApplicationIconLookup::normalizedAppIcon(const QImage& image, int size) {
  QImage out(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels; the fill also makes a null input come out as a fully
  // transparent square.
  out.fill(Qt::transparent);
  if (image.isNull()) return out;
  QPainter painter(&out);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Source mode copies colour and alpha as they are instead of blending them over the background.
  // The target rectangle ignores the aspect ratio, so a 128 x 64 image is squeezed to 64 x 64.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QRect(0, 0, size, size), image);
  return out;
}

QImage ApplicationIconLookup::cachedAppIcon(const QString& bundleId) {
  if (bundleId.isEmpty()) return {};
  if (QImage icon = cache_.icon(bundleId); !icon.isNull()) return icon;
  // Views may ask on every redraw, so an id with a read under way or a known missing file must not
  // queue another read.
  if (misses_.contains(bundleId) || diskReads_.contains(bundleId)) return {};
  diskReads_.insert(bundleId);
  cache_.loadIconFromDisk(bundleId, this, [this, bundleId](const QImage& image) {
    diskReads_.remove(bundleId);
    if (image.isNull()) {
      // A full lookup may have cached an icon while the file was being read; the id is then no
      // miss.
      if (!cache_.contains(bundleId)) misses_.insert(bundleId);
      return;
    }
    // An icon cached in the meantime is kept over the one from the file, and no tick is sent for
    // it.
    if (cache_.contains(bundleId)) return;
    cache_.cacheIconInMemory(image, bundleId);
    Q_EMIT renderTick();
  });
  return {};
}

void ApplicationIconLookup::appIcon(const QString& bundleId, const QString& preferredAppPath,
                                    bool notifyRenderTick, QObject* context,
                                    std::function<void(const QImage&)> done) {
  QPointer<QObject> guard(context);
  // A guard is null both when no context was given and when the context has been destroyed.
  // hasContext tells the two apart: without a context the callback runs regardless, with a
  // destroyed one it is dropped.
  auto deliver = [guard, hasContext = context != nullptr,
                  done = std::move(done)](const QImage& image) {
    if (done && (!hasContext || guard)) done(image);
  };
  if (bundleId.isEmpty()) {
    deliver({});
    return;
  }
  if (QImage icon = cache_.icon(bundleId); !icon.isNull()) {
    deliver(icon);
    return;
  }
  // A loader for this id is already running, so the caller only joins its list. The joining call's
  // preferredAppPath and notifyRenderTick have no effect; those of the first caller hold.
  if (auto waiting = loads_.find(bundleId); waiting != loads_.end()) {
    waiting->push_back(std::move(deliver));
    return;
  }
  // This entry marks the loader as running, and being first in the list also decides which image
  // the caller gets in finishLoad.
  loads_[bundleId].push_back(std::move(deliver));

  // What only the GUI thread knows, gathered before the worker runs the chain.
  quint32 window = 0;
  if (sources_.runningApplications) {
    for (const RunningApplication& application : sources_.runningApplications()) {
      if (application.bundleId() == bundleId && application.windowId != 0) {
        window = application.windowId;
        break;
      }
    }
  }
  const QString resolvedIconName =
      sources_.resolvedIconName ? sources_.resolvedIconName(bundleId) : QString();
  const QString iconFile = cache_.iconFilePath(bundleId);
  auto windowIcon = sources_.windowIcon;
  const QStringList folders = sources_.desktopFileFolders;
  std::optional<ThemeIconFile::SearchPlaces> places;
  if (sources_.themeIconPlaces) places = sources_.themeIconPlaces();
  worker_.submit(
      [window, windowIcon, iconFile, preferredAppPath, resolvedIconName, bundleId, folders,
       places]() -> Found {
        if (window != 0 && windowIcon) {
          if (QImage icon = windowIcon(window); !icon.isNull()) return {icon, {}};
        }
        // The stored file comes before the desktop files, so a changed desktop file has no effect
        // on the icon while a readable stored one exists.
        if (QImage icon = ApplicationIconCache::readIconFile(iconFile); !icon.isNull())
          return {icon, {}};
        if (!preferredAppPath.isEmpty() && QFileInfo::exists(preferredAppPath)) {
          Found found = fromIconName(desktopFileIconName(preferredAppPath), places);
          // A theme name counts as an answer although it is not rendered yet. If rendering gives
          // nothing later, the chain is not resumed with the resolved name.
          if (!found.image.isNull() || !found.themeIconName.isEmpty()) return found;
        }
        // A resolved name is final too: the desktop file folders are searched only when the
        // resolver gave none.
        if (!resolvedIconName.isEmpty()) return fromIconName(resolvedIconName, places);
        return fromIconName(desktopFileIconNameFor(bundleId, folders), places);
      },
      this,
      [this, bundleId, notifyRenderTick, generation = loadGeneration_](const Found& found) {
        // The generation was copied when the loader was submitted. If it started at 0 and a
        // cancellation made it 1, its result is dropped here; otherwise it could take the list of
        // a newer loader for the same id.
        if (generation != loadGeneration_) return;
        QImage image = found.image;
        if (image.isNull() && !found.themeIconName.isEmpty() && sources_.renderThemeIcon)
          image = sources_.renderThemeIcon(found.themeIconName, kIconSize);
        finishLoad(bundleId, image, notifyRenderTick);
      });
}

void ApplicationIconLookup::finishLoad(const QString& bundleId, const QImage& found,
                                       bool notifyRenderTick) {
  // The list leaves loads_ before any callback runs, so a callback may ask for the same id again
  // without changing the vector being walked.
  auto waiting = loads_.take(bundleId);
  if (!found.isNull()) {
    const QImage normalized = normalizedAppIcon(found);
    cache_.cacheIconInMemory(normalized, bundleId);
    // Once the memory cache evicts this icon, cachedAppIcon may look for the file again.
    misses_.remove(bundleId);
    cache_.persistIconPng(ApplicationIconCache::encodePng(normalized), bundleId);
    if (notifyRenderTick) Q_EMIT renderTick();
  }
  // The caller that started the loader gets the cached icon, those that joined it the image
  // as it was found.
  for (size_t i = 0; i < waiting.size(); ++i)
    waiting[i](i == 0 ? cache_.icon(bundleId) : found);
}

void ApplicationIconLookup::runSequence(std::shared_ptr<Preload> preload,
                                        std::vector<Lookup> lookups, size_t next,
                                        std::function<void()> finished) {
  // Checked before the end of the list, so a cancelled sequence does not call `finished`, even
  // when its last lookup has completed.
  if (preload->isCancelled()) return;
  if (next >= lookups.size()) {
    if (finished) finished();
    return;
  }
  // A copy, because the lambda takes over `lookups` while appIcon still holds references to these
  // strings.
  const Lookup lookup = lookups[next];
  // With an icon in memory or an empty id, appIcon calls back at once, so the next step runs
  // nested inside this one. Having `this` as context ends the sequence with the object.
  appIcon(lookup.bundleId, lookup.preferredAppPath, lookup.notifyRenderTick, this,
          [this, preload, lookups = std::move(lookups), next,
           finished = std::move(finished)](const QImage&) mutable {
            runSequence(preload, std::move(lookups), next + 1, std::move(finished));
          });
}

std::shared_ptr<ApplicationIconLookup::Preload>
ApplicationIconLookup::preloadAppIcons(const QStringList& bundleIds) {
  QStringList unique;
  for (const QString& id : bundleIds)
    if (!id.isEmpty() && !unique.contains(id)) unique.append(id);
  return preloadRecentAppIcons(unique);
}

std::shared_ptr<ApplicationIconLookup::Preload>
ApplicationIconLookup::preloadRecentAppIcons(const QStringList& bundleIds) {
  auto preload = std::make_shared<Preload>();
  std::vector<Lookup> lookups;
  for (const QString& id : bundleIds)
    lookups.push_back({id, QString(), true});
  runSequence(preload, std::move(lookups), 0, {});
  return preload;
}

std::shared_ptr<ApplicationIconLookup::Preload>
ApplicationIconLookup::preloadInstalledApplicationIcons(
    const QList<InstalledApplication>& applications, qsizetype limit,
    std::function<void()> finished) {
  auto preload = std::make_shared<Preload>();
  std::vector<Lookup> lookups;
  bool missing = false;
  for (const InstalledApplication& application :
       applications.first(std::clamp<qsizetype>(limit, 0, applications.size()))) {
    // Judged before any lookup starts, as the lookups themselves fill the cache. An empty id
    // counts as missing, so its batch ends with a tick.
    if (application.bundleId.isEmpty() || !cache_.contains(application.bundleId)) missing = true;
    lookups.push_back({application.bundleId, application.appPath, false});
  }
  runSequence(preload, std::move(lookups), 0, [this, missing, finished = std::move(finished)] {
    if (missing) Q_EMIT renderTick();
    if (finished) finished();
  });
  return preload;
}

void ApplicationIconLookup::cancelAllLoads() {
  // The order matters, since callbacks may start new lookups: those must carry the new generation
  // and land in the emptied loads_, not in the table being walked.
  ++loadGeneration_;
  const auto cancelled = std::exchange(loads_, {});
  for (const auto& waiting : cancelled)
    for (const auto& deliver : waiting)
      deliver({});
}

void ApplicationIconLookup::waitForBackgroundWork() {
  worker_.waitForIdle();
  cache_.waitForBackgroundWork();
}

} // namespace olvu
