/*
 * Answers what a card needs for painting: text size, masking, colours, icons and thumbnails, read
 * from the model at each call so that a repaint picks up the current settings. Images come as a
 * cached lookup and a separate load that takes a callback. The folder handler is the exception:
 * loadDirectoryHandler finds its name and icon through a worker, stores them in this object and
 * repaints the grid, and cachedAppIcon serves that icon under its own key.
 */
#include "app/quick_paste_card_grid_looks.h"

#include "analysis/content_analysis_service.h"
#include "app/app_model.h"
#include "app/item_preview_services.h"
#include "app/quick_paste_appearance_colors.h"
#include "app/quick_paste_data_feature.h"
#include "capture/thumbnail_store.h"
#include "features/applications/applications_feature.h"
#include "foundation/heap_return.h"
#include "foundation/worker_pool.h"
#include "model/hex_color.h"
#include "quickpaste/cards/quick_paste_card_grid.h"
#include "quickpaste/cards/quick_paste_card_presentation.h"
#include "quickpaste/data/quick_paste_appearance_palette.h"
#include "quickpaste/data/quick_paste_panel_chrome_appearance.h"
#include "quickpaste/data/quick_paste_thumbnails.h"
#include "search/application_icon_cache.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

namespace olvu {

namespace {

// The application that opens folders, as the desktop's MIME defaults name it.
struct DirectoryHandler {
  QString name;
  QString iconName;
};

DirectoryHandler readDirectoryHandler() {
  QProcess query;
  query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                           QStringLiteral("inode/directory")});
  // False covers a missing xdg-mime as well as one that takes over two seconds; the wait blocks
  // its thread, which is why this function is submitted to the worker pool.
  if (!query.waitForFinished(2000)) return {};
  const QString desktopId = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
  // The expected answer is a bare file name such as files.desktop. One with a slash could make
  // locate look below or outside the applications folders, so it counts as no handler.
  if (desktopId.isEmpty() || desktopId.contains(QLatin1Char('/'))) return {};
  const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId);
  QFile file(path);
  // locate returns an empty path when no applications folder has the file. The limit is 262144
  // bytes, as the whole file is read into memory next.
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > 256 * 1024) return {};
  DirectoryHandler handler;
  bool inEntry = false;
  for (const QByteArray& raw : file.readAll().split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      // Other groups, such as [Desktop Action new-window], have Name and Icon keys of their own;
      // leaving the entry at their header keeps those values out.
      inEntry = line == QLatin1String("[Desktop Entry]");
      continue;
    }
    if (!inEntry) continue;
    // The first unlocalised key counts: Name=Files gives Files, as the prefix is five characters
    // long, while Name[de]=Dateien does not match the prefix.
    if (line.startsWith(QLatin1String("Name=")) && handler.name.isEmpty())
      handler.name = line.mid(5);
    if (line.startsWith(QLatin1String("Icon=")) && handler.iconName.isEmpty())
      handler.iconName = line.mid(5);
  }
  return handler;
}

} // namespace

AppQuickPasteCardLooks::AppQuickPasteCardLooks(AppModel& model) : model_(model) {}

void AppQuickPasteCardLooks::loadDirectoryHandler(QuickPasteCardGrid* grid) {
  // The callback writes this object's fields and uses the grid, so both have to be alive when it
  // runs. An empty icon name leaves directoryIcon_ as it was.
  workerPool().submit(readDirectoryHandler, grid, [this, grid](const DirectoryHandler& handler) {
    directoryName_ = handler.name;
    if (!handler.iconName.isEmpty()) {
      directoryIcon_ =
          ApplicationIconCache::renderThemeIcon(handler.iconName, ApplicationIconCache::kIconSize);
    }
    grid->viewport()->update();
  });
}

ContentAnalysisService* AppQuickPasteCardLooks::analysis() const {
  return &model_.previews().contentAnalysis();
}

WorkerPool* AppQuickPasteCardLooks::pool() const {
  // Qt keeps font engines, FreeType faces (about 1 MB for a CJK one) and glyph caches per
  // thread, so every thread that has drawn a card holds a copy for as long as it lives. The
  // painting threads end a few seconds after the drawing stops, and their heap goes back.
  static WorkerPool painting({.name = QStringLiteral("com.brinmoor.olvu.card-painting"),
                              .idleExpiry = std::chrono::seconds(5),
                              .atThreadEnd = [] { HeapReturn::trimNow(); }});
  return &painting;
}

int AppQuickPasteCardLooks::cardTextSize() const {
  return int(model_.quickPasteCardTextSize());
}

bool AppQuickPasteCardLooks::maskingEnabled() const {
  return model_.enableSensitiveContentMasking();
}

QuickPasteCardColors AppQuickPasteCardLooks::colors() const {
  const QuickPasteAppearancePalette p = model_.appearance().effectivePalette();
  QuickPasteCardColors colors;
  colors.selectedAccent = hexColor(p.cardSelectedTopBarHex, colors.selectedAccent);
  colors.topBar = hexColor(p.cardTopBarHex, colors.topBar);
  return colors;
}

bool AppQuickPasteCardLooks::usesDarkTheme() const {
  return model_.appearance().effectivePalette().colorScheme == ColorScheme::Dark;
}

QColor AppQuickPasteCardLooks::emptyStateTextColor() const {
  return QuickPastePanelChromeAppearance::manual(model_.appearance().effectivePalette())
      .emptyStateTextColor;
}

QImage AppQuickPasteCardLooks::cachedAppIcon(const QString& key) const {
  if (key == QuickPasteCardContent::kDirectoryHandlerKey) return directoryIcon_;
  return model_.applications().icons().icon(key);
}

void AppQuickPasteCardLooks::loadAppIcon(const QString& key, QObject* context, ImageCallback done) {
  // There is nothing to load for the folder handler's key, and done is not called; its icon
  // appears with the repaint in loadDirectoryHandler.
  if (key == QuickPasteCardContent::kDirectoryHandlerKey) return;
  model_.applications().icons().loadIconFromDisk(key, context, std::move(done));
}

QImage AppQuickPasteCardLooks::cachedThumbnail(const QUuid& itemID) const {
  ThumbnailStore* store = model_.quickPasteData().thumbnailStore();
  return store ? store->memoryCachedThumbnail(itemID) : QImage();
}

void AppQuickPasteCardLooks::loadThumbnail(const QuickPasteItemSnapshot& card, QObject* context,
                                           ImageCallback done) {
  // Without a thumbnail service done is not called, so a caller must not wait for it.
  if (QuickPasteThumbnails* thumbnails = model_.quickPasteData().thumbnails())
    thumbnails->quickPasteThumbnailImage(card, context, std::move(done));
}

} // namespace olvu
