/*
 * Keeps application icons in memory and as PNG files, both keyed by bundle id, and leaves file
 * work and encoding to a worker. cacheApplicationIconIfNeeded gets an image either from the
 * renderer at once or from a worker job, and both ways end in cacheIcon, which fills memory,
 * queues the file write and emits iconCached. Loading from disk is a separate path that hands the
 * image to a callback without filling memory. Write jobs share a stop flag with the cache, so they
 * can be called off after queuing.
 */
#include "search/application_icon_cache.h"

#include "capture/image_format_sniffing.h"
#include "capture/raster_image_encoding.h"
#include "foundation/app_paths.h"
#include "foundation/private_file.h"
#include "foundation/regular_file.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QSaveFile>

namespace olvu {
namespace {

// Icons larger than this (either side, as the file announces it) are refused before decoding.
constexpr int kMaxDecodedSide = 4096;

QImage fittedIcon(const QImage& image, int size) {
  if (image.isNull()) return {};
  // Small icons are returned as they are, not enlarged. A 512 by 256 image fitted to 128 becomes
  // 128 by 64.
  if (image.width() <= size && image.height() <= size) return image;
  return image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QImage ApplicationIconCache::decodeIconFile(const QString& path, int size) {
  const auto bytes = readRegularFile(path, ApplicationIconCache::kMaxIconFileBytes);
  if (!bytes) return {};
  QBuffer buffer;
  // The data must be set before opening, as QBuffer ignores setData on an open buffer.
  buffer.setData(*bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  if (!ImageFormatSniffing::chooseFormat(reader, buffer)) return {};
  reader.setAutoTransform(true);
  const QSize announced = reader.size();
  if (!announced.isValid() || announced.width() > kMaxDecodedSide ||
      announced.height() > kMaxDecodedSide) {
    return {};
  }
  if (announced.width() > size || announced.height() > size) {
    // Scaling during the read lets a format that supports it avoid a full-size decode: 1024 by 512
    // for size 256 is read as 256 by 128.
    reader.setScaledSize(announced.scaled(size, size, Qt::KeepAspectRatio));
  }
  return fittedIcon(reader.read(), size);
}

QImage
ApplicationIconCache::decodeNamedIcon(const QString& iconName, int size,
                                      const std::optional<ThemeIconFile::SearchPlaces>& places) {
  if (iconName.isEmpty()) return {};
  // An absolute path needs no theme search, so it works even without search places; a theme name
  // without them gives a null image.
  if (QDir::isAbsolutePath(iconName)) return decodeIconFile(iconName, size);
  if (!places) return {};
  const QString file = ThemeIconFile::find(iconName, size, *places);
  return file.isEmpty() ? QImage() : decodeIconFile(file, size);
}

namespace {

bool writePrivateFile(const QString& directory, const QString& path, const QByteArray& bytes) {
  // The folder is ensured first, and nothing is written when that fails.
  return AppPaths::ensurePrivateFolder(directory) && olvu::writePrivateFile(path, bytes);
}

} // namespace

QImage ApplicationIconCache::readIconFile(const QString& path) {
  const auto bytes = readRegularFile(path, ApplicationIconCache::kMaxIconFileBytes);
  if (!bytes) return {};
  QBuffer buffer;
  buffer.setData(*bytes);
  buffer.open(QIODevice::ReadOnly);
  // Told the format, the reader asks no image-format plugin.
  QImageReader reader(&buffer, "png");
  // With detection off, a file whose content is not PNG fails to read and gives a null image,
  // instead of going to another decoder.
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

ApplicationIconCache::ApplicationIconCache(QString directory, ThemeIconRenderer renderer,
                                           QObject* parent)
    : QObject(parent), directory_(std::move(directory)),
      renderer_(renderer ? std::move(renderer) : ThemeIconRenderer(&renderThemeIcon)) {}

ApplicationIconCache::~ApplicationIconCache() {
  // Waits before the members are destroyed. The write and delete jobs carry copies of what they
  // need and do not use this object.
  worker_.waitForIdle();
}

QString ApplicationIconCache::defaultDirectory() {
  return AppPaths::caches() + QLatin1String("/olvu-app-icons");
}

// Draws through QPixmap, which belongs to the GUI thread, so this must not be moved into a worker
// job. The result is null when the theme has no such icon.
QImage ApplicationIconCache::renderThemeIcon(const QString& iconName, int size) {
  QIcon icon = QIcon::fromTheme(iconName);
  if (icon.isNull()) {
    // Some desktop files name a theme icon with its file extension.
    static const QStringList suffixes{QStringLiteral(".png"), QStringLiteral(".svg"),
                                      QStringLiteral(".xpm")};
    for (const QString& suffix : suffixes) {
      // Reached only when the full name found nothing, so a theme name that really ends this way
      // wins. "editor.PNG" is retried as "editor", with one suffix removed at most.
      if (!iconName.endsWith(suffix, Qt::CaseInsensitive)) continue;
      icon = QIcon::fromTheme(iconName.chopped(suffix.size()));
      break;
    }
  }
  if (icon.isNull()) return {};
  return fittedIcon(icon.pixmap(QSize(size, size)).toImage(), size);
}

QString ApplicationIconCache::iconFileName(const QString& bundleId) {
  // Hashing gives a fixed-length file name even for an id that contains "/". Changing the scheme
  // would leave existing files unfound.
  return QString::fromLatin1(
             QCryptographicHash::hash(bundleId.toUtf8(), QCryptographicHash::Sha256).toHex()) +
         QLatin1String(".png");
}

QString ApplicationIconCache::iconFilePath(const QString& bundleId) const {
  return directory_ + QLatin1Char('/') + iconFileName(bundleId);
}

QImage ApplicationIconCache::icon(const QString& bundleId) {
  return memory_.object(bundleId);
}

void ApplicationIconCache::insertInMemory(const QImage& icon, const QString& bundleId) {
  // The cost is about the bytes held, at four per pixel: 256 by 256 costs 262144. Widening before
  // multiplying avoids int overflow.
  const qint64 cost = std::max<qint64>(qint64(icon.width()) * icon.height() * 4, 1);
  memory_.insert(bundleId, icon, cost);
}

void ApplicationIconCache::cacheIconInMemory(const QImage& icon, const QString& bundleId) {
  if (icon.isNull() || bundleId.isEmpty()) return;
  insertInMemory(icon, bundleId);
}

void ApplicationIconCache::cacheIcon(const QImage& icon, const QString& bundleId) {
  if (icon.isNull() || bundleId.isEmpty()) return;
  insertInMemory(icon, bundleId);
  // The lambda holds its own QImage copy, which shares the pixels, and the PNG encoding runs on
  // the worker.
  writeInBackground(bundleId, [icon] { return encodePng(icon); });
  // Emitted once memory holds the icon, so a receiver can fetch it with icon(); the file may not
  // exist yet.
  Q_EMIT iconCached(bundleId);
}

void ApplicationIconCache::cacheApplicationIconIfNeeded(const QString& bundleId,
                                                        const QString& iconName) {
  if (bundleId.isEmpty() || iconName.isEmpty() || contains(bundleId)) return;
  if (!QDir::isAbsolutePath(iconName) && !themeIconPlaces_) {
    cacheIcon(renderer_(iconName, kIconSize), bundleId);
    return;
  }
  // A second request for the same id is dropped while the first is still loading.
  if (pendingLoads_.contains(bundleId)) return;
  pendingLoads_.insert(bundleId);
  // Searching the theme folders and drawing an SVG take long under load: the worker does both.
  std::optional<ThemeIconFile::SearchPlaces> places;
  // The places are obtained here and copied into the job, so the worker does not call
  // themeIconPlaces_.
  if (themeIconPlaces_) places = themeIconPlaces_();
  worker_.submit([iconName, places] { return decodeNamedIcon(iconName, kIconSize, places); }, this,
                 [this, bundleId](QImage image) {
                   // Cleared before the early return, so an id whose decode failed can be
                   // requested again; cacheIcon ignores the null image.
                   pendingLoads_.remove(bundleId);
                   // Another call may have cached an icon while the job ran; that one is kept.
                   if (contains(bundleId)) return;
                   cacheIcon(image, bundleId);
                 });
}

void ApplicationIconCache::persistIconPng(const QByteArray& png, const QString& bundleId) {
  if (png.isEmpty() || bundleId.isEmpty()) return;
  writeInBackground(bundleId, [png] { return png; });
}

void ApplicationIconCache::stopWritingFiles() {
  // The flag is set before waiting so that queued writes give up early instead of being carried
  // out.
  writesStopped_->store(true);
  worker_.waitForIdle();
}

void ApplicationIconCache::writeInBackground(const QString& bundleId,
                                             std::function<QByteArray()> encode) {
  if (writesStopped_->load()) return;
  worker_.post([directory = directory_, path = iconFilePath(bundleId), stopped = writesStopped_,
                encode = std::move(encode)] {
    // Checked again after queuing and once more after encoding, since the stop may come during
    // either. The job holds its own copy of the flag's pointer.
    if (stopped->load()) return;
    const QByteArray png = encode();
    if (!png.isEmpty() && !stopped->load()) writePrivateFile(directory, path, png);
  });
}

void ApplicationIconCache::removeIcon(const QString& bundleId) {
  if (bundleId.isEmpty()) return;
  memory_.remove(bundleId);
  // Runs on the worker that also does the writes, and is not held back by the stop flag.
  worker_.post([path = iconFilePath(bundleId)] { QFile::remove(path); });
}

void ApplicationIconCache::loadIconFromDisk(const QString& bundleId, QObject* context,
                                            std::function<void(const QImage&)> done) {
  if (bundleId.isEmpty()) {
    // An empty id is answered at once, within this call; other ids are answered after the worker's
    // read, with a null image if the file cannot be read.
    if (done) done(QImage());
    return;
  }
  const QString path = iconFilePath(bundleId);
  worker_.submit([path] { return readIconFile(path); }, context,
                 [done = std::move(done)](QImage image) {
                   if (done) done(image);
                 });
}

void ApplicationIconCache::waitForBackgroundWork() {
  worker_.waitForIdle();
}

QByteArray ApplicationIconCache::encodePng(const QImage& image) {
  // A failed encode becomes empty bytes, which the write job skips, so no empty file replaces an
  // existing icon.
  return RasterImageEncoding::pngData(image).value_or(QByteArray());
}

} // namespace olvu
