#pragma once

#include "quickpaste/preview/folder_preview_listing.h"

#include <QFont>
#include <QList>
#include <QPixmap>
#include <QWidget>

namespace olvu {

// The folder card's rows (kind symbol on its tile, name, kind text) and the "more items" line,
// painted by one widget: a row per child as widgets with their own style sheets cost the GUI
// thread tens of milliseconds per folder shown.
class FolderPreviewRows : public QWidget {
  Q_OBJECT
public:
  explicit FolderPreviewRows(QWidget* parent = nullptr);

  void setRows(const QList<FolderPreviewEntry>& entries, const QString& moreText, bool dark);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  int rowHeight() const;
  void refreshTiles();

  QList<FolderPreviewEntry> entries_;
  QList<QPixmap> tiles_;
  qreal tilesRatio_ = 0;
  QString moreText_;
  bool dark_ = false;
  QFont nameFont_;
  QFont kindFont_;
  QFont moreFont_;
};

// A rounded tile filled with `background` and the symbol centred on it in `foreground`.
QPixmap folderPreviewTile(const QString& symbol, int side, int radius, int glyph,
                          const QColor& background, const QColor& foreground,
                          qreal devicePixelRatio);

} // namespace olvu
