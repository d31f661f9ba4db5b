/*
 * Looks up a file's icon once, when the path is set, and paints from the remembered result
 * afterwards. setFilePath leaves a theme icon name behind, or an empty one when the theme has
 * none. paintEvent reads that name to pick between the theme icon and a symbol, both clipped to
 * the rounded square.
 */
#include "features/filesearch/file_search_result_icon_view.h"

#include "ui/symbol_icon.h"

#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>

namespace olvu {

namespace {

constexpr double kCornerRadius = 10;

} // namespace

FileSearchResultIconView::FileSearchResultIconView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(kIconSize, kIconSize);
}

void FileSearchResultIconView::setFilePath(const QString& filePath, bool isDirectory) {
  path_ = filePath;
  isDirectory_ = isDirectory;
  themeName_.clear();
  const QMimeType type =
      isDirectory ? QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory"))
                  : QMimeDatabase().mimeTypeForFile(filePath, QMimeDatabase::MatchExtension);
  // The exact type's icon is tried before the broader generic one, and the first the theme holds
  // wins. With neither, the name stays empty as cleared above.
  for (const QString& name : {type.iconName(), type.genericIconName()}) {
    if (!name.isEmpty() && QIcon::hasThemeIcon(name)) {
      themeName_ = name;
      break;
    }
  }
  update();
}

void FileSearchResultIconView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF area(0, 0, kIconSize, kIconSize);
  QPainterPath clip;
  clip.addRoundedRect(area, kCornerRadius, kCornerRadius);
  painter.setClipPath(clip);
  if (!themeName_.isEmpty()) {
    QIcon::fromTheme(themeName_).paint(&painter, area.toRect());
    return;
  }
  const QString symbol = isDirectory_ ? QStringLiteral("folder.fill") : QStringLiteral("doc.fill");
  const QColor color = palette().color(QPalette::WindowText);
  // A margin of 4 on each side leaves 32 - 8 = 24 for the symbol.
  painter.drawPixmap(
      area.adjusted(4, 4, -4, -4).topLeft(),
      SymbolIcon::pixmap(symbol, QSize(kIconSize - 8, kIconSize - 8), color, devicePixelRatioF()));
}

} // namespace olvu
