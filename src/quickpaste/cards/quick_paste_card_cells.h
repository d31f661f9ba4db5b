#pragma once

#include "analysis/content_analysis.h"
#include "quickpaste/cards/quick_paste_card_looks.h"
#include "quickpaste/cards/quick_paste_card_presentation.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>

namespace olvu {

// The cards the grid has on screen or near it: each one's inputs, what its loads brought and
// its painted image. A card is painted again only when its inputs, loaded state or colours
// differ from those it was painted with. Loads run off the GUI thread where they touch files
// and apply only while the card still shows the same item (and file check); cards that leave
// the view are dropped, so memory follows the view, not the history. GUI thread.
class QuickPasteCardCells final : public QObject {
  Q_OBJECT
public:
  // What the cards' images and loads may hold together: the cards in view and a column or two
  // beside them fit many times over. Past it the cards used longest ago go first, so a walk
  // that never repaints the whole view cannot make the cells grow with the history.
  static constexpr qint64 kImageBytesLimit = 16 * 1024 * 1024;
  // What the rendered SVG previews may hold, by the bytes of their images.
  static constexpr qint64 kSvgCacheBytesLimit = 4 * 1024 * 1024;

  // `looks` outlives the cells.
  QuickPasteCardCells(QuickPasteCardLooks& looks, QObject* parent = nullptr);
  ~QuickPasteCardCells() override;

  // Hands the card its current inputs (starting its loads on first sight or when a trigger
  // changed) and gives its image.
  QImage image(const QuickPasteCardInputs& inputs, qreal devicePixelRatio);
  // The same card's image when one painted for its current state is ready; otherwise none
  // (or the card's previous image, while the new one is painted) and the painting goes to the
  // worker pool, once per state: `cellChanged` reports its arrival. Without a pool it paints
  // here. Grids that bring a whole row of new cards into view at once paint from these.
  std::optional<QImage> readyImage(const QuickPasteCardInputs& inputs, qreal devicePixelRatio);
  // What the card shows now (tests, the tap and the pill read it).
  QuickPasteCardPresentation presentation(const QuickPasteCardInputs& inputs);
  // Where the card's image, as last painted, has masked secrets (card points): the
  // particles go there. Empty when nothing is hidden or the card is not held.
  QList<QRectF> spoilerAreas(const QUuid& id) const;
  // A tap on the selected card's content: the next masked match shows.
  bool reveal(const QuickPasteCardInputs& inputs);
  // Drops every card not listed; with none left, the drawn SVG pictures go too.
  void keepOnly(const QSet<QUuid>& ids);
  qsizetype count() const { return cells_.size(); }
  qint64 imageBytes() const;
  qint64 svgCacheBytes() const { return svgCache_.totalCost(); }
  int paintCount() const { return paints_; }
  // The file icon the card's loads brought; null while none (tests read it).
  QImage fileIcon(const QUuid& id) const;

Q_SIGNALS:
  // A load or an analysis changed what the card shows.
  void cellChanged(const QUuid& id);

private:
  struct Cell;
  Cell& cell(const QuickPasteCardInputs& inputs);
  void accept(Cell& cell, const QuickPasteCardInputs& inputs);
  QuickPasteCardPresentationContext context(Cell& cell, const QuickPasteCardInputs& inputs);
  void refreshFileStatus(Cell& cell);
  void loadThumbnail(Cell& cell);
  void loadAppIcon(Cell& cell);
  void loadFileIcon(Cell& cell);
  void changed(const QUuid& id);
  std::optional<QImage> svgImage(const QuickPasteItemSnapshot& item);
  void analysisChanged(const ContentAnalysisKey& key);
  bool isPainted(const Cell& cell, const QuickPasteCardInputs& inputs,
                 const QuickPasteCardColors& colors, qreal ratio) const;
  void keepPainted(Cell& cell, const QImage& image, const QList<QRectF>& spoilerAreas,
                   const QuickPasteCardInputs& inputs, int generation,
                   const QuickPasteCardColors& colors, qreal ratio);
  // Drops the cells used longest ago, never `kept`, until the images fit their bound.
  void dropOldestBeyondLimit(const QUuid& kept);

  QuickPasteCardLooks& looks_;
  QHash<QUuid, Cell*> cells_;
  QCache<QString, std::optional<QImage>> svgCache_; // by content hash
  int paints_ = 0;
  quint64 uses_ = 0;
};

} // namespace olvu
