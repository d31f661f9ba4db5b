#pragma once

#include "quickpaste/cards/quick_paste_card_looks.h"

#include <QImage>
#include <QString>

namespace olvu {

class AppContext;
class ApplicationIconCache;
class QuickPasteAppearanceColors;
class QuickPasteCardGrid;
class QuickPasteDataFeature;

// How the cards look in the running app: the settings' text size and masking, the palette in
// force, the application icons, the data layer's thumbnails and the content analysis. The
// folder handler's name and icon are read once, off the GUI thread, when a grid asks for them.
class QuickPasteDataCardLooks final : public QuickPasteCardLooks {
public:
  QuickPasteDataCardLooks(AppContext& context, QuickPasteDataFeature& data,
                          QuickPasteAppearanceColors& appearance, ContentAnalysisService& analysis,
                          ApplicationIconCache& icons);

  // Reads the desktop's folder handler on the worker pool; while `grid` lives it takes it
  // and is repainted. `grid` owns these looks.
  void loadDirectoryHandler(QuickPasteCardGrid* grid);

  ContentAnalysisService* analysis() const override;
  WorkerPool* pool() const override;
  int cardTextSize() const override;
  bool maskingEnabled() const override;
  QuickPasteCardColors colors() const override;
  bool usesDarkTheme() const override;
  QColor emptyStateTextColor() const override;
  QImage cachedAppIcon(const QString& key) const override;
  void loadAppIcon(const QString& key, QObject* context, ImageCallback done) override;
  QImage cachedThumbnail(const QUuid& itemID) const override;
  void loadThumbnail(const QuickPasteItemSnapshot& card, QObject* context,
                     ImageCallback done) override;
  std::optional<QString> directoryHandlerName() const override { return directoryName_; }

private:
  AppContext& context_;
  QuickPasteDataFeature& data_;
  QuickPasteAppearanceColors& appearance_;
  ContentAnalysisService& analysis_;
  ApplicationIconCache& icons_;
  QString directoryName_;
  QImage directoryIcon_;
};

} // namespace olvu
