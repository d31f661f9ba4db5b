#pragma once

#include "capture/lru_image_cache.h"
#include "foundation/serial_executor.h"
#include "search/theme_icon_file.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace olvu {

// Application icons by bundle id: a memory cache (the applications feature's `icons()`), the
// signal views watch to redraw an icon (`iconCached`) and one PNG per application
// in the icon cache folder ("olvu-app-icons" in the Caches folder). On Linux an application's
// icon is the one its desktop file names: an absolute image path, or a theme icon whose file
// the theme folders hold, read and decoded on the cache's worker (without the theme folders,
// a theme icon is rendered through QIcon::fromTheme on the GUI thread, which Qt's icon loader
// belongs to). Files are named by the SHA-256 of the bundle id, never by the id
// itself; the folder is 0700 and the files 0600. Every file operation runs on the worker
// ("com.brinmoor.olvu.app-icons"); results come back on the GUI thread.
class ApplicationIconCache final : public QObject {
  Q_OBJECT
public:
  static constexpr int kIconSize = 64;         // pixels of a rendered icon
  static constexpr int kCacheCountLimit = 192; // memory cache entries
  static constexpr qint64 kCacheCostLimit = 20'971'520;
  static constexpr qint64 kMaxIconFileBytes = 8 * 1024 * 1024;

  // Renders the theme icon `iconName` at `size` pixels; a null image when there is none.
  // Runs on the GUI thread.
  using ThemeIconRenderer = std::function<QImage(const QString& iconName, int size)>;
  // GUI thread: where theme icon files are looked for.
  using ThemeIconPlaces = std::function<ThemeIconFile::SearchPlaces()>;

  // `directory` is not touched until the first write or read. An empty renderer uses
  // QIcon::fromTheme.
  explicit ApplicationIconCache(QString directory, ThemeIconRenderer renderer = {},
                                QObject* parent = nullptr);
  ~ApplicationIconCache() override;

  // "olvu-app-icons" in Olvu's Caches folder ($XDG_CACHE_HOME/com.brinmoor.olvu).
  static QString defaultDirectory();
  static QImage renderThemeIcon(const QString& iconName, int size);
  // Set: theme icons are looked for in these places and decoded on the worker, never rendered
  // on the GUI thread; a theme icon no file holds is left out.
  void setThemeIconPlaces(ThemeIconPlaces places) { themeIconPlaces_ = std::move(places); }

  QString directory() const { return directory_; }
  // The icon file of a bundle id: the SHA-256 of its UTF-8 text in hex, ".png".
  QString iconFilePath(const QString& bundleId) const;
  static QString iconFileName(const QString& bundleId);

  // --- Memory cache --------------------------------------------------------------------
  bool contains(const QString& bundleId) { return !memory_.object(bundleId).isNull(); }
  // The cached icon, marked as just used; a null image when absent.
  QImage icon(const QString& bundleId);
  // Memory cost width x height x 4, at least 1.
  void cacheIconInMemory(const QImage& icon, const QString& bundleId);
  // Empties the memory cache; the icon files stay.
  void clearMemory() { memory_.clear(); }

  // --- icons of blacklisted and recently used applications -------------------------------
  // Stores a non-null icon in memory, writes its PNG in the
  // background and announces the icon (`iconCached`).
  void cacheIcon(const QImage& icon, const QString& bundleId);
  // Recording a use of an application caches its icon: unless the memory cache holds
  // the id already (or a read of it is under way), reads the icon the desktop file names and
  // caches it as above. Nothing happens for an empty id or icon name, or an icon that cannot
  // be read.
  void cacheApplicationIconIfNeeded(const QString& bundleId, const QString& iconName);

  // --- Disk ------------------------------------------------------------------------------
  // Writes the PNG bytes in the background.
  void persistIconPng(const QByteArray& png, const QString& bundleId);
  // Reads a stored icon in the background; `done` gets a null image when the file is
  // missing or unreadable, on the GUI thread unless `context` is gone.
  void loadIconFromDisk(const QString& bundleId, QObject* context,
                        std::function<void(const QImage&)> done);
  // Drops the icon from memory and deletes its file in the background (an application that
  // is gone); a file that cannot be removed is left.
  void removeIcon(const QString& bundleId);
  // Blocks until the background work posted so far is done (tests, shutdown).
  void waitForBackgroundWork();
  // No icon file is written from now on, the writes already queued included: the
  // application reset erases the folder, and a late write would bring it back. Returns once
  // a write in progress is done (the queued ones are skipped, so only one small PNG at most
  // is waited for). Icons still reach the memory cache.
  void stopWritingFiles();

  static QByteArray encodePng(const QImage& image);
  // A stored icon file; null when missing or unreadable. Any thread.
  static QImage readIconFile(const QString& path);
  // An icon file named by absolute path in a desktop file: read bounded (regular files only)
  // and decoded at most `size` on its longer side. Any thread.
  static QImage decodeIconFile(const QString& path, int size);
  // An icon name as a desktop file gives it: an absolute path, or a theme icon whose file
  // `places` hold, decoded at most `size`; null otherwise. Any thread.
  static QImage decodeNamedIcon(const QString& iconName, int size,
                                const std::optional<ThemeIconFile::SearchPlaces>& places);

Q_SIGNALS:
  // A new icon of `bundleId` is in the memory cache: views showing it redraw.
  void iconCached(const QString& bundleId);

private:
  void insertInMemory(const QImage& icon, const QString& bundleId);
  // Writes the PNG of `encode()` to the icon's file on the worker, unless writes stopped.
  void writeInBackground(const QString& bundleId, std::function<QByteArray()> encode);

  QString directory_;
  ThemeIconRenderer renderer_;
  ThemeIconPlaces themeIconPlaces_;
  LruImageCache memory_{kCacheCountLimit, kCacheCostLimit};
  QSet<QString> pendingLoads_; // ids whose icon file is being read and decoded
  std::shared_ptr<std::atomic<bool>> writesStopped_ = std::make_shared<std::atomic<bool>>(false);
  SerialExecutor worker_{QStringLiteral("com.brinmoor.olvu.app-icons")};
};

} // namespace olvu
