#pragma once

#include "foundation/serial_executor.h"
#include "platform/workspace.h"
#include "search/theme_icon_file.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace olvu {

class ApplicationIconCache;

// A preload of icons that can be stopped; stopping between two lookups ends it without a
// tick.
class ApplicationIconPreload {
public:
  void cancel() { cancelled_ = true; }
  bool isCancelled() const { return cancelled_; }

private:
  bool cancelled_ = false;
};

// Icons for views that must not wait, and the loading of missing ones off the GUI thread.
//
// `cachedAppIcon` answers from memory at once; an icon file not yet in memory is read on the
// cache's worker and announced by `renderTick` (an id whose file was looked for and not found
// is remembered and not looked for again until a full lookup loads its icon). A full lookup
// (`appIcon`) runs one loader per id, on a worker of its own: the running application's
// window icon, the icon file, the desktop file at the preferred path, the desktop file the
// identity resolver knows for the id. Found icons are redrawn to 64 x 64, cached in memory and
// written to the icon folder. GUI thread.
class ApplicationIconLookup final : public QObject {
  Q_OBJECT
public:
  static constexpr int kIconSize = 64;

  struct Sources {
    // Worker thread: the icon a window announces (_NET_WM_ICON); null when none.
    std::function<QImage(quint32 windowId)> windowIcon;
    // GUI thread: the applications running now.
    std::function<QList<RunningApplication>()> runningApplications;
    // GUI thread: the icon name of the desktop file the identity resolver knows for the id
    // (a theme name or an absolute path); empty when none.
    std::function<QString(const QString& bundleId)> resolvedIconName;
    // Where "<id>.desktop" is looked for when the resolver knows no icon for the id.
    QStringList desktopFileFolders;
    // GUI thread: renders a theme icon; null when there is none.
    std::function<QImage(const QString& iconName, int size)> renderThemeIcon;
    // GUI thread: where theme icon files are looked for. A theme icon found there is read on
    // the worker; others go to `renderThemeIcon`. Unset: every theme icon goes there.
    std::function<ThemeIconFile::SearchPlaces()> themeIconPlaces;
  };

  using Preload = ApplicationIconPreload;

  ApplicationIconLookup(ApplicationIconCache& cache, Sources sources, QObject* parent = nullptr);
  ~ApplicationIconLookup() override;

  // The square redraw every cached icon gets: the whole image scaled to fill `size`.
  static QImage normalizedAppIcon(const QImage& image, int size = kIconSize);

  QImage cachedAppIcon(const QString& bundleId);
  // The full lookup; `done` runs on the GUI thread (unless `context` is gone) with the
  // cached, normalised icon, or a null image when nothing was found. A lookup that joins a
  // loader already running gets that loader's image as it was found.
  void appIcon(const QString& bundleId, const QString& preferredAppPath, bool notifyRenderTick,
               QObject* context, std::function<void(const QImage&)> done);

  // The source applications of cards (ids deduplicated, empty ones left out): one full
  // lookup after the other, a tick per icon loaded.
  std::shared_ptr<Preload> preloadAppIcons(const QStringList& bundleIds);
  // The recent applications, in their order, a tick per icon loaded.
  std::shared_ptr<Preload> preloadRecentAppIcons(const QStringList& bundleIds);
  // Installed applications (id, application path), the first `limit`: one tick for the
  // whole batch, and only when an icon was not at hand; none when cancelled. `finished` runs
  // after the last lookup (not when cancelled).
  struct InstalledApplication {
    QString bundleId;
    QString appPath;
  };
  std::shared_ptr<Preload>
  preloadInstalledApplicationIcons(const QList<InstalledApplication>& applications, qsizetype limit,
                                   std::function<void()> finished = {});

  bool isKnownMiss(const QString& bundleId) const { return misses_.contains(bundleId); }
  void waitForBackgroundWork();
  // Drops every load in flight: its callers get a null image now, and what its worker finds
  // later is not cached.
  void cancelAllLoads();
  qsizetype loadsInFlight() const { return loads_.size(); }

Q_SIGNALS:
  // Cached icons changed: views showing them redraw.
  void renderTick();

private:
  struct Lookup {
    QString bundleId;
    QString preferredAppPath;
    bool notifyRenderTick = false;
  };
  void runSequence(std::shared_ptr<Preload> preload, std::vector<Lookup> lookups, size_t next,
                   std::function<void()> finished);
  void finishLoad(const QString& bundleId, const QImage& found, bool notifyRenderTick);

  ApplicationIconCache& cache_;
  Sources sources_;
  QSet<QString> misses_;
  QSet<QString> diskReads_;
  // The callers waiting for each id's loader; the first one started it.
  QHash<QString, std::vector<std::function<void(const QImage&)>>> loads_;
  // Raised by a cancellation: loaders started before it finish without effect.
  quint64 loadGeneration_ = 0;
  SerialExecutor worker_{QStringLiteral("com.brinmoor.olvu.app-icon-loader")};
};

} // namespace olvu
