/*
 * Computes the size and place of the OCR result panel, and the names shown for a screenshot. The
 * functions keep no state: a caller asks for the preferred size first, may cut it to the room
 * around the QuickPaste panel, then turns it into a centred or anchored frame. The anchored frames
 * keep the size they are given, so any cutting has to come before them.
 */
#include "quickpaste/data/quick_paste_ocr_frames.h"

#include <QLocale>

#include <algorithm>

namespace olvu {

namespace QuickPasteOCRFrames {

namespace {

// Literals further down are built from these two: 24 is the margin on both sides, 19 is the gap
// plus one margin. Change them together.
constexpr double kMargin = 12;
constexpr double kGapAbovePanel = 7;
constexpr int kCharactersPerLine = 44;

// Wrapped lines of `text` at a fixed number of characters a line.
qsizetype estimatedLineCount(const QString& text) {
  // Rounds up, so 44 characters make one line and 45 make two; an empty line still takes one.
  qsizetype lines = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    lines += std::max<qsizetype>(1, (line.size() + kCharactersPerLine - 1) / kCharactersPerLine);
  return std::max<qsizetype>(lines, 1);
}

// The frame's y: 7 above `top`, moved down into the display when it would leave it.
double yAbove(double top, double height, const QRectF& v) {
  // With y up, y is the lower edge and y + height the upper one. Display 0 to 900, top 600, height
  // 420: 607 + 420 passes 888, so y becomes 468 and the frame overlaps what it was anchored to. A
  // frame too tall for the display starts 12 above its lower edge.
  double y = top + kGapAbovePanel;
  if (y + height > v.bottom() - kMargin)
    y = std::max(v.bottom() - height - kMargin, v.top() + kMargin);
  return y;
}

} // namespace

// Olvu's space is y-up: QRectF's bottom() is the top edge on screen ("maxY").
QRectF visibleOrFallback(const std::optional<QRectF>& visible) {
  return visible.value_or(QRectF(0, 0, 1440, 900));
}

QSizeF preferredOCRResultPanelSize(const QString& text, double quickPastePanelWidth,
                                   const std::optional<QRectF>& visible) {
  const QRectF v = visibleOrFallback(visible);
  const double baseWidth =
      std::min(std::max(v.width() - 24, 1.0), std::max(v.width() * 0.72, 360.0));
  const double baseHeight =
      std::min(std::max(v.height() - 24, 1.0), std::max(v.height() * 0.76, 280.0));
  // Whitespace counts as blank here, so the empty-state notice gets at most 460 x 300.
  if (text.trimmed().isEmpty()) return {std::min(baseWidth, 460.0), std::min(baseHeight, 300.0)};
  const double lines = double(std::max<qsizetype>(text.count(QLatin1Char('\n')) + 1, 1));
  const double wrapped = double(estimatedLineCount(text));
  // Grows by 4 for each line up to 36, between 560 and 720. A panel 1200 wide and 10 lines give
  // 576 + 40 = 616.
  const double width =
      std::min(std::clamp(baseWidth, 560.0, 720.0),
               std::max(quickPastePanelWidth * 0.48 + 4 * std::min(lines, 36.0), 560.0));
  // Stays at 420 up to 10 wrapped lines; 12 give 230 + 216 = 446, and from 18 on it stops at 554.
  const double height =
      std::min(std::clamp(baseHeight, 420.0, 620.0),
               std::max(230 + 18 * std::min(std::max(wrapped, lines / 6), 18.0), 420.0));
  return {width, height};
}

QSizeF constrainedSize(const QSizeF& size, const std::optional<QRectF>& bounds,
                       const std::optional<QRectF>& visible) {
  if (!bounds) return size;
  const QRectF v = visibleOrFallback(visible);
  QSizeF result = size;
  if (bounds->width() > 24)
    result.setWidth(std::min(result.width(), std::max(bounds->width() - 24, 240.0)));
  // Matches yAbove: with the display's top at 900 and the panel's at 500, room is 381, and a frame
  // of that height from 507 ends at 888. With no room the height is left alone, and yAbove moves
  // the frame down instead.
  const double room = v.bottom() - bounds->bottom() - 19;
  if (room > 0) result.setHeight(std::min(result.height(), std::max(room, 180.0)));
  return result;
}

QRectF centeredOCRResultFrame(const QSizeF& preferred, const std::optional<QRectF>& visible) {
  const QRectF v = visibleOrFallback(visible);
  const double width = std::min(std::max(v.width() - 24, 320.0), preferred.width());
  const double height = std::min(std::max(v.height() - 24, 240.0), preferred.height());
  return {v.center().x() - width / 2, v.center().y() - height / 2, width, height};
}

QRectF anchoredScreenshotFrame(const QSizeF& size, const QRectF& anchor,
                               const std::optional<QRectF>& visible) {
  const QRectF v = visibleOrFallback(visible);
  const double x = std::min(std::max(anchor.center().x() - size.width() / 2, v.left() + kMargin),
                            v.right() - size.width() - kMargin);
  return {x, yAbove(anchor.bottom(), size.height(), v), size.width(), size.height()};
}

QRectF anchoredItemFrame(const QSizeF& size, const QRectF& anchor, const QRectF& panel,
                         const std::optional<QRectF>& visible) {
  const QRectF v = visibleOrFallback(visible);
  const double w = size.width();
  double x = panel.center().x() - w / 2;
  if (panel.left() + kMargin <= panel.right() - w - kMargin) {
    // Limits to the display come first and to the panel last, so the panel's win. Panel 0 to 1200,
    // width 600, card centre 100: -200 becomes 12.
    const double onScreen = std::min(v.right() - w - kMargin,
                                     std::max(anchor.center().x() - w / 2, v.left() + kMargin));
    x = std::min(panel.right() - w - kMargin, std::max(panel.left() + kMargin, onScreen));
  }
  // Takes the higher of the two upper edges, so the frame starts above both card and panel.
  const double top = std::max(anchor.bottom(), panel.bottom());
  return {x, yAbove(top, size.height(), v), w, size.height()};
}

} // namespace QuickPasteOCRFrames

QString screenshotOCRDescription(qint64 byteCount, const QString& sourceName) {
  const QString trimmed = sourceName.trimmed();
  if (!trimmed.isEmpty()) return trimmed;
  return QStringLiteral("Image · ") + QLocale::system().formattedDataSize(byteCount);
}

std::optional<QString> screenshotOCRSourceAppName(const QString& sourceName,
                                                  const std::optional<QString>& fallback) {
  // Despite its name, fallback is tried first; the source name serves when it is missing or blank.
  if (fallback && !fallback->trimmed().isEmpty()) return fallback->trimmed();
  QString name = sourceName.trimmed();
  // "Files_Screenshot" gives "Files"; the bare suffix leaves nothing and so gives none.
  if (name.endsWith(QLatin1String("_Screenshot"))) name.chop(int(qstrlen("_Screenshot")));
  if (name.isEmpty()) return std::nullopt;
  return name;
}

} // namespace olvu
