#pragma once

#include "model/quick_paste_item_snapshot.h"
#include "quickpaste/cards/quick_paste_card_renderer.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QObject;

namespace olvu {

class ContentAnalysisService;
class WorkerPool;

// What the cards are shown with: the text size, masking, the palette, the icons and
// thumbnails and the content analysis. Every grid of cards (the panel's and the full-screen
// browser's) paints through one. The defaults are a plain look without icons, analysis or
// pool (cards then paint on the GUI thread). GUI thread.
class QuickPasteCardLooks {
public:
  using ImageCallback = std::function<void(const QImage&)>;

  virtual ~QuickPasteCardLooks() = default;

  virtual ContentAnalysisService* analysis() const { return nullptr; }
  virtual WorkerPool* pool() const { return nullptr; }
  virtual int cardTextSize() const { return 13; }
  virtual bool maskingEnabled() const { return false; }
  virtual QuickPasteCardColors colors() const { return {}; }
  virtual bool usesDarkTheme() const { return false; }
  virtual QColor emptyStateTextColor() const { return QColor(0, 0, 0, 120); }
  // An application's icon when it is in memory (null otherwise), and its load from disk,
  // answered on the GUI thread while `context` lives.
  virtual QImage cachedAppIcon(const QString& key) const;
  virtual void loadAppIcon(const QString& key, QObject* context, ImageCallback done);
  // An image card's thumbnail when it is in memory (null otherwise), and its load.
  virtual QImage cachedThumbnail(const QUuid& itemID) const;
  virtual void loadThumbnail(const QuickPasteItemSnapshot& card, QObject* context,
                             ImageCallback done);
  // The application that opens folders, named on folder cards; none: the cards name none.
  virtual std::optional<QString> directoryHandlerName() const { return std::nullopt; }
};

} // namespace olvu
