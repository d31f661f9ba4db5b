#include "screenshot/editor/editor_cursors.h"

#include "screenshot/editor/annotation_layout.h"
#include "screenshot/editor/editor_fonts.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <numbers>

namespace olvu::EditorCursors {

namespace {

// Cursors are drawn at twice their size so they stay sharp on high-density screens.
constexpr double kRatio = 2;

QPixmap canvas(int side) {
  QPixmap pixmap(int(side * kRatio), int(side * kRatio));
  pixmap.setDevicePixelRatio(kRatio);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// A double-headed arrow through (12, 12) at `degrees`, and a second one square to it when
// `fourWay`: black on a white rim so it reads on any capture.
QCursor arrows(double degrees, bool fourWay) {
  QPixmap pixmap = canvas(24);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shafts, heads;
  const double reach = fourWay ? 10.5 : 10;
  const double head = fourWay ? 4.5 : 5.5, wing = fourWay ? 3.2 : 4.5;
  const QPointF c(12, 12);
  for (int turn = 0; turn < (fourWay ? 2 : 1); ++turn) {
    const double a = (degrees + 90 * turn) * std::numbers::pi / 180;
    const QPointF dir(std::cos(a), std::sin(a)), side(-dir.y(), dir.x());
    shafts.moveTo(c - reach * dir);
    shafts.lineTo(c + reach * dir);
    for (double sign : {1.0, -1.0}) {
      const QPointF tip = c + sign * reach * dir;
      const QPointF back = tip - sign * head * dir;
      heads.moveTo(tip);
      heads.lineTo(back + wing * side);
      heads.lineTo(back - wing * side);
      heads.closeSubpath();
    }
  }
  QPainterPathStroker stroker;
  stroker.setWidth(2.2);
  stroker.setCapStyle(Qt::FlatCap);
  const QPainterPath shape = stroker.createStroke(shafts).united(heads).simplified();
  // A white rim outside, the black shape over its inner half.
  painter.strokePath(shape, QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.fillPath(shape, Qt::black);
  painter.end();
  return QCursor(pixmap, 12, 12);
}

} // namespace

QCursor move() {
  static const QCursor cursor = arrows(0, true);
  return cursor;
}

QCursor resize(ResizeHandle handle) {
  static const QCursor horizontal = arrows(0, false);
  static const QCursor vertical = arrows(90, false);
  static const QCursor falling = arrows(45, false);
  static const QCursor rising = arrows(-45, false);
  switch (handle) {
  case ResizeHandle::topLeft:
  case ResizeHandle::bottomRight:
    return falling;
  case ResizeHandle::topRight:
  case ResizeHandle::bottomLeft:
    return rising;
  case ResizeHandle::top:
  case ResizeHandle::bottom:
    return vertical;
  case ResizeHandle::left:
  case ResizeHandle::right:
    return horizontal;
  }
  return horizontal;
}

QCursor marker(int number) {
  static QHash<int, QCursor> made;
  if (const auto it = made.constFind(number); it != made.constEnd()) return *it;
  QPixmap pixmap = canvas(16);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const bool circled = number >= 1 && number <= 20;
  painter.setFont(EditorFonts::text(circled ? 11 : 9, QFont::Bold));
  painter.setPen(QColor(255, 59, 48));
  painter.drawText(QRectF(0, 2, 16, 12), Qt::AlignCenter, AnnotationLayout::markerGlyph(number));
  painter.end();
  const QCursor cursor(pixmap, 8, 8);
  // Only the twenty circled numbers are kept; later ones are drawn when needed.
  if (circled) made.insert(number, cursor);
  return cursor;
}

QCursor transparent() {
  static const QCursor cursor = [] {
    QPixmap pixmap(1, 1);
    pixmap.fill(Qt::transparent);
    return QCursor(pixmap, 0, 0);
  }();
  return cursor;
}

} // namespace olvu::EditorCursors
