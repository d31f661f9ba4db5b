#include "capture/jpeg_writer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageIOPlugin>
#include <QPluginLoader>

#include <memory>

namespace olvu::JpegWriter {
namespace {

// The plugin, loaded once for the process (Qt keeps a loaded plugin until the end anyway);
// null when it is not found.
QImageIOPlugin* findJpegPlugin() {
  for (const QString& folder : QCoreApplication::libraryPaths()) {
    const QString path = folder + QLatin1String("/imageformats/libqjpeg.so");
    if (!QFileInfo::exists(path)) continue;
    QPluginLoader loader(path);
    auto* plugin = qobject_cast<QImageIOPlugin*>(loader.instance());
    if (!plugin) continue;
    // As Qt's own plugin loader does: the plugin object lives on the main thread.
    if (QCoreApplication* app = QCoreApplication::instance()) plugin->moveToThread(app->thread());
    return plugin;
  }
  return nullptr;
}

QImageIOPlugin* jpegPlugin() {
  static QImageIOPlugin* const plugin = findJpegPlugin();
  return plugin;
}

} // namespace

std::optional<QByteArray> encode(const QImage& image, int quality) {
  if (image.isNull()) return std::nullopt;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageIOPlugin* plugin = jpegPlugin();
  if (!plugin) {
    if (!image.save(&buffer, "JPEG", quality)) return std::nullopt;
    return bytes;
  }
  std::unique_ptr<QImageIOHandler> handler(plugin->create(&buffer, "jpeg"));
  if (!handler) return std::nullopt;
  handler->setOption(QImageIOHandler::Quality, quality);
  if (!handler->write(image)) return std::nullopt;
  return bytes;
}

} // namespace olvu::JpegWriter
