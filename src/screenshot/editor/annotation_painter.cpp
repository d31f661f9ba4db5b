/*
 * Draws annotations over a captured image, for the live canvas or for output. paintAll goes
 * through the list in order, and paint first tries a stored sprite, then falls back to drawing by
 * tool. Mosaics and magnifiers read the capture itself rather than what has been painted, so
 * painted mosaics are recorded for the magnifiers that follow. That makes list order matter. Boxes
 * and label sizes come from AnnotationHitTest and line points from AnnotationLayout, which keeps
 * what is drawn in step with what can be clicked.
 */
#include "screenshot/editor/annotation_painter.h"

#include "screenshot/editor/annotation_hit_test.h"
#include "screenshot/editor/annotation_layout.h"
#include "screenshot/editor/editor_fonts.h"
#include "screenshot/editor/editor_geometry.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace olvu {

namespace {

using namespace EditorGeometry;

QPen roundPen(const QColor& c, double width) {
  QPen pen(c, width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

// Mitred joins keep the corners of rectangles and callout boxes sharp, where roundPen would round
// them off.
QPen squarePen(const QColor& c, double width) {
  QPen pen(c, width);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  pen.setMiterLimit(10);
  return pen;
}

// Adds to the path without clearing it. Each cubic starts where the previous one ended, so the
// segments must be added in order after the moveTo.
void addSmoothCurve(QPainterPath& path, const std::vector<QPointF>& points) {
  const std::vector<QPointF> p = filteredCurvePoints(points);
  if (p.empty()) return;
  path.moveTo(p.front());
  for (const CurveSegment& s : smoothCurveSegments(p))
    path.cubicTo(s.control1, s.control2, s.end);
}

void addPolyline(QPainterPath& path, const std::vector<QPointF>& points) {
  const std::vector<QPointF> p = filteredCurvePoints(points);
  if (p.empty()) return;
  path.moveTo(p.front());
  for (size_t i = 1; i < p.size(); ++i)
    path.lineTo(p[i]);
}

// The line of a stroke tool (arrow, curved arrow, pencil), drawn with a round pen.
QPainterPath strokedPath(const EditorAnnotation& a, bool smoothCurve) {
  QPainterPath path;
  if (a.tool == EditorTool::arrow) {
    for (const auto& [from, to] : arrowStrokeSegments(a.start, a.end, a.lineWidth)) {
      path.moveTo(from);
      path.lineTo(to);
    }
    return path;
  }
  if (a.tool == EditorTool::pencil) {
    const std::vector<QPointF> p = freehandPoints(a);
    // front() needs at least one point, so this relies on freehandPoints giving one for a pencil
    // stroke.
    path.moveTo(p.front());
    for (size_t i = 1; i < p.size(); ++i)
      path.lineTo(p[i]);
    return path;
  }
  if (smoothCurve)
    addSmoothCurve(path, freehandPoints(a));
  else
    addPolyline(path, freehandPoints(a));
  // The head is two separate strokes that both start at the tip. The tip is the last point of the
  // filtered line, sampled when smooth, and back() relies on a head being returned only when such
  // a point exists.
  if (const auto head = curveArrowHeadPoints(a, smoothCurve)) {
    const std::vector<QPointF> p = filteredCurvePoints(freehandPoints(a));
    const std::vector<QPointF> s = smoothCurve ? sampledSmoothCurvePoints(p, 8) : p;
    const QPointF tip = s.back();
    path.moveTo(tip);
    path.lineTo(head->first);
    path.moveTo(tip);
    path.lineTo(head->second);
  }
  return path;
}

void paintEmoji(QPainter& painter, const EditorAnnotation& a) {
  const QRectF b = AnnotationHitTest::bounds(a);
  // The glyph takes 0.8 of the shorter side: a 50 by 40 box gives 32. Below a side of 30 the
  // minimum of 24 applies, and TextDontClip lets the glyph reach past a very small box.
  painter.setFont(EditorFonts::emoji(std::max(0.8 * std::min(b.width(), b.height()), 24.0)));
  painter.setPen(Qt::black);
  painter.drawText(b, Qt::AlignCenter | Qt::TextDontClip, a.text);
}

} // namespace

void paintOutlinedText(QPainter& painter, const QRectF& rect, QFont font, const QString& text,
                       const QColor& foreground, const QColor& outline) {
  // One line, shrinking to at most 0.7 of its size to fit.
  const double wide = QFontMetricsF(font).horizontalAdvance(text);
  // Needs a font sized in pixels, since Qt reports a pixel size of -1 for one sized in points. A
  // text twice as wide as the box stops at 0.7 and overhangs both sides evenly.
  if (wide > rect.width() && wide > 0)
    font.setPixelSize(std::max(1, int(font.pixelSize() * std::max(rect.width() / wide, 0.7))));
  const QFontMetricsF metrics(font);
  QPainterPath path;
  // addText takes the baseline, not the top. With an ascent of 12 and a descent of 4 the baseline
  // sits 4 below the centre, so the glyphs span 8 above to 8 below.
  path.addText(rect.center().x() - metrics.horizontalAdvance(text) / 2,
               rect.center().y() + (metrics.ascent() - metrics.descent()) / 2, font, text);
  // The outline is stroked under the glyphs, so it only rims them.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Half of the stroke falls outside the glyph, which leaves a rim of 0.8.
  QPen rim(outline, 1.6);
  rim.setJoinStyle(Qt::RoundJoin);
  painter.strokePath(path, rim);
  painter.fillPath(path, foreground);
  painter.restore();
}

namespace {

// Key of the mosaic preview cache. It holds the rectangle alone, so cached blocks are valid for
// one capture only.
QString rectKey(const QRectF& r) {
  return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

AnnotationPainter::AnnotationPainter(QImage image, Mode mode)
    : image_(std::move(image)), mode_(mode) {
  // Device pixels per point of the capture. It is used as a divisor in paintMosaic, so it must
  // stay above zero.
  scale_ = image_.devicePixelRatio() > 0 ? image_.devicePixelRatio() : 1.0;
}

// Converts points to capture pixels. At a scale of 2 a left edge of 10.3 becomes pixel 21. The
// size is at least one pixel before clipping, so an empty result means the rectangle lies off the
// capture, and callers have to check for that.
QRect AnnotationPainter::pixelRect(const QRectF& r) const {
  const QRect pixels(int(std::lround(r.left() * scale_)), int(std::lround(r.top() * scale_)),
                     std::max(int(std::lround(r.width() * scale_)), 1),
                     std::max(int(std::lround(r.height() * scale_)), 1));
  return pixels.intersected(image_.rect());
}

QImage AnnotationPainter::pixellated(const QRectF& rect, double block) const {
  const QRect source = pixelRect(rect);
  if (source.isEmpty()) return {};
  const int step = std::max(1, int(std::lround(block)));
  // Rounds up so that a partial block covers the remainder: 100 pixels with a step of 12 give 9
  // columns, the last one 4 wide.
  const int columns = (source.width() + step - 1) / step;
  const int rows = (source.height() + step - 1) / step;
  // One sample at the centre of each block, then each block filled with it.
  QImage out(source.size(), QImage::Format_RGB32);
  for (int by = 0; by < rows; ++by) {
    const int top = by * step;
    const int h = std::min(step, source.height() - top);
    const int sy = source.top() + std::min(top + step / 2, source.height() - 1);
    for (int bx = 0; bx < columns; ++bx) {
      const int left = bx * step;
      const int w = std::min(step, source.width() - left);
      // The limit keeps the sample of a cut-off block inside the source: for the block at 96 of
      // 100, 96 + 6 is pulled back to 99.
      const int sx = source.left() + std::min(left + step / 2, source.width() - 1);
      const QRgb color = image_.pixel(sx, sy);
      for (int y = top; y < top + h; ++y) {
        // The RGB32 format has no alpha, so the blocks are opaque and cover whatever lies beneath
        // them.
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        std::fill(line + left, line + left + w, color);
      }
    }
  }
  out.setDevicePixelRatio(scale_);
  return out;
}

void AnnotationPainter::paintAll(QPainter& painter, const QList<EditorAnnotation>& annotations,
                                 const Context& c) {
  // Without this, magnifiers would go on showing mosaics from the previous pass, including moved
  // or deleted ones. A direct call to paint does not clear the list and sees what has been
  // recorded so far.
  mosaicsSoFar_.clear();
  for (const EditorAnnotation& a : annotations)
    paint(painter, a, annotations, c);
  // Sprites of annotations that are gone (deleted, undone) are dropped.
  if (sprites_.size() > annotations.size()) {
    QSet<QUuid> present;
    for (const EditorAnnotation& a : annotations)
      present.insert(a.id);
    sprites_.removeIf([&present](const auto& it) { return !present.contains(it.key()); });
  }
}

// Returns true when the annotation has been dealt with, and false when the caller must draw it
// directly.
bool AnnotationPainter::paintSprite(QPainter& painter, const EditorAnnotation& a, const Context& c,
                                    bool smoothCurve) {
  switch (a.tool) {
  case EditorTool::rectangle:
  case EditorTool::circle:
  case EditorTool::arrow:
  case EditorTool::curvedArrow:
  case EditorTool::pencil:
  case EditorTool::text:
  case EditorTool::emoji:
    break;
  // The other tools depend on the capture, the marker order, the crop or the scale, none of which
  // is compared when a sprite is reused.
  default:
    return false;
  }
  // A sprite is made for one device ratio at a fixed place, so a painter that is moved or scaled
  // would resample it. A null id cannot tell annotations apart as a key.
  if (mode_ != Mode::canvas || a.id.isNull() || !painter.transform().isIdentity()) return false;
  if (a.tool == EditorTool::text && c.editingText == a.id) return true;
  const double ratio = painter.device()->devicePixelRatioF();
  // This creates an empty entry on first use, which the null image test below catches. The
  // reference points into the container, so nothing may add or remove sprites before the final
  // drawImage.
  Sprite& sprite = sprites_[a.id];
  if (sprite.annotation != a || sprite.ratio != ratio || sprite.smooth != smoothCurve ||
      sprite.image.isNull()) {
    // Room for what reaches beyond the bounds, such as half the stroke width, soft edges or an
    // emoji larger than its box. Anything past this margin is cut off at the edge of the sprite.
    const double grow = a.tool == EditorTool::text    ? 4
                        : a.tool == EditorTool::emoji ? 24
                                                      : a.lineWidth + 4;
    const QRectF area = (a.tool == EditorTool::text ? AnnotationHitTest::textBounds(a, c.imageWidth)
                                                    : AnnotationHitTest::bounds(a, c))
                            .adjusted(-grow, -grow, grow, grow);
    // The sprite starts on a device pixel, so blitting it resamples nothing.
    const QPoint first(int(std::floor(area.left() * ratio)), int(std::floor(area.top() * ratio)));
    const QPoint last(int(std::ceil(area.right() * ratio)), int(std::ceil(area.bottom() * ratio)));
    sprite = Sprite{a, ratio, smoothCurve, QPointF(first) / ratio, QImage()};
    sprite.image =
        QImage(QSize(std::max(last.x() - first.x(), 1), std::max(last.y() - first.y(), 1)),
               QImage::Format_ARGB32_Premultiplied);
    sprite.image.setDevicePixelRatio(ratio);
    sprite.image.fill(Qt::transparent);
    QPainter inner(&sprite.image);
    // Annotations keep their editor coordinates, and this shift brings the area's corner to the
    // sprite's own corner.
    inner.translate(-sprite.origin);
    // The list can be empty because only markers read it. Calling paint here could lead back into
    // paintSprite when the origin is 0,0 and the transform is still identity.
    paintDirect(inner, a, {}, c, smoothCurve);
  }
  painter.drawImage(sprite.origin, sprite.image);
  return true;
}

void AnnotationPainter::paintMosaic(QPainter& painter, const QRectF& r) {
  const QRect source = pixelRect(r);
  if (source.isEmpty()) {
    // Off the capture there is nothing to pixellate: the canvas shows a dim area in its place,
    // while the output gets nothing.
    if (mode_ == Mode::canvas) painter.fillRect(r, QColor(0, 0, 0, 82));
    return;
  }
  // The clipped pixel rectangle turned back into points, so that the blocks land on the pixels
  // they were taken from. At a scale of 2, a left edge of 10.3 is drawn at 10.5.
  const QRectF shown(QPointF(source.left() / scale_, source.top() / scale_),
                     QSizeF(source.width() / scale_, source.height() / scale_));
  QImage blocks;
  if (mode_ == Mode::output) {
    blocks = pixellated(r, mosaicOutputBlock(r));
  } else {
    // The block size is worked out from the same rectangle, so it needs no place in the key.
    const QString key = rectKey(r);
    blocks = mosaicCache_.value(key);
    if (blocks.isNull()) {
      blocks = pixellated(r, mosaicPreviewBlock(r));
      // Dragging yields a new rectangle at each step, so the cache is emptied once it holds more
      // than 64. Doing so before the insert keeps the newest entry.
      if (mosaicCache_.size() > 64) mosaicCache_.clear();
      mosaicCache_.insert(key, blocks);
    }
  }
  painter.drawImage(shown, blocks);
  // Later magnifiers see the capture with this area redacted.
  mosaicsSoFar_.push_back({shown, blocks});
}

void AnnotationPainter::paintMagnifier(QPainter& painter, const EditorAnnotation& a) {
  const QRectF r = AnnotationHitTest::bounds(a);
  if (r.width() <= 0 || r.height() <= 0) return;
  // Guards the divisions below against a magnification of zero or less.
  const double m = std::max(a.magnification, 0.01);
  // The part of the capture that fills the lens, around the same centre: a 120 wide lens at a
  // magnification of 2 shows 60 points.
  const QRectF area(r.center() - QPointF(r.width() / (2 * m), r.height() / (2 * m)),
                    QSizeF(r.width() / m, r.height() / m));
  const QRectF sourcePixels(area.left() * scale_, area.top() * scale_, area.width() * scale_,
                            area.height() * scale_);
  const double side = std::min(r.width(), r.height());
  const QRectF circle(r.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
  painter.save();
  QPainterPath clip;
  clip.addEllipse(circle);
  painter.setClipPath(clip);
  // This backing shows through where the lens reaches beyond the edge of the capture.
  painter.fillRect(r, QColor(255, 255, 255, 245));
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(r, image_, sourcePixels);
  // The point under the centre stays; everything around it is m times larger.
  painter.translate(r.center());
  painter.scale(m, m);
  painter.translate(-r.center());
  // Mosaic blocks are enlarged without smoothing, which keeps their edges hard.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Drawn after the enlarged capture, so the blocks cover the original pixels inside the lens too.
  // Only mosaics painted before this magnifier are in the list.
  for (const auto& [shown, blocks] : mosaicsSoFar_)
    if (shown.intersects(area)) painter.drawImage(shown, blocks);
  // Lifts the clip and the scale before the border is drawn; otherwise its outer half would be cut
  // away and its width multiplied.
  painter.restore();
  painter.setPen(squarePen(a.color, EditorMetrics::kMagnifierBorderWidth));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(circle);
}

void AnnotationPainter::paintMarker(QPainter& painter, const EditorAnnotation& a, int number,
                                    const Context& c) {
  using namespace AnnotationLayout;
  const QString trimmed = a.text.trimmed();
  // Output ignores an open input, so a marker being edited is saved with the text it holds and
  // without an empty box.
  const bool editing = mode_ == Mode::canvas && c.editingMarker == a.id;
  const QRectF callout = AnnotationHitTest::markerCalloutRect(a, c);
  if (editing || !trimmed.isEmpty()) {
    painter.setPen(roundPen(a.color, 2));
    // The line starts 13 from the marker's centre, the radius of the disc used for numbers above
    // 20, so it does not run through the number.
    painter.drawLine(connectorStart(a.start, callout), nearestPoint(a.start, callout));
    // While its text is typed the box is the input's outline; the input shows the text.
    painter.setPen(squarePen(a.color, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(callout);
    if (!editing) {
      QFont font = AnnotationHitTest::calloutFont();
      // One line, shrinking to at most half size to fit the box.
      const double room = std::max(callout.width() - 8, 1.0);
      const double wide = QFontMetricsF(font).horizontalAdvance(trimmed);
      // For a 76 wide box the room is 68, so a text 100 wide gets int(18 * 0.68) = 12 pixels. The
      // 18 repeats the full size of the callout font and has to change with it.
      if (wide > room) font.setPixelSize(std::max(9, int(18 * std::max(room / wide, 0.5))));
      painter.setFont(font);
      painter.drawText(callout, Qt::AlignCenter | Qt::TextSingleLine, trimmed);
    }
  }
  // markerGlyph has circled digits only up to 20, so larger numbers get a drawn disc with white
  // digits.
  if (number > 20) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(a.color);
    painter.drawEllipse(a.start, 13, 13);
    painter.setPen(Qt::white);
    painter.setFont(EditorFonts::text(13, QFont::Bold));
    painter.drawText(QRectF(a.start - QPointF(13, 13), QSizeF(26, 26)), Qt::AlignCenter,
                     QString::number(number));
  } else {
    painter.setPen(a.color);
    painter.setFont(EditorFonts::text(mode_ == Mode::output ? 25 : 23, QFont::Bold));
    painter.drawText(QRectF(a.start - QPointF(18, 21), QSizeF(36, 42)), Qt::AlignCenter,
                     markerGlyph(number));
  }
}

void AnnotationPainter::paintColorSample(QPainter& painter, const EditorAnnotation& a,
                                         const Context& c) {
  using namespace AnnotationLayout;
  const QFont font = AnnotationHitTest::colorLabelFont();
  const QSizeF label = AnnotationHitTest::colorLabelSize(a.text);
  const QRectF control = AnnotationHitTest::colorControlRect(a, c);
  const std::vector<QPointF> connector = colorConnectorPoints(a.start, control);
  QPainterPath path;
  path.moveTo(connector.front());
  for (size_t i = 1; i < connector.size(); ++i)
    path.lineTo(connector[i]);
  painter.setBrush(Qt::NoBrush);
  // The white line is 2 wider and drawn first, leaving a rim of 1 on each side of the coloured
  // one.
  painter.setPen(roundPen(Qt::white, a.lineWidth + 2));
  painter.drawPath(path);
  painter.setPen(roundPen(a.color, a.lineWidth));
  painter.drawPath(path);
  // Must match the swatch in colorConnectorPoints, or the connector would end beside it.
  const QRectF swatch(control.left(), control.center().y() - 7.5, 15, 15);
  painter.fillRect(swatch, a.color);
  painter.setPen(squarePen(Qt::white, 1.5));
  painter.drawRect(swatch);
  // The label starts 18 in, past the 15 wide swatch and a gap of 3. The same 18 is part of the
  // control's width in the layout.
  const QRectF labelRect(control.left() + 18, control.center().y() - label.height() / 2,
                         label.width(), label.height());
  paintOutlinedText(painter, labelRect, font, a.text, a.color, Qt::white);
}

void AnnotationPainter::paintRuler(QPainter& painter, const EditorAnnotation& a, const Context& c) {
  using namespace AnnotationLayout;
  painter.setPen(roundPen(a.color, std::max(a.lineWidth * 0.5, 0.5)));
  painter.setBrush(Qt::NoBrush);
  QPainterPath path(a.start);
  path.lineTo(a.end);
  for (const auto& [from, to] : rulerTickSegments(a.start, a.end)) {
    path.moveTo(from);
    path.lineTo(to);
  }
  painter.drawPath(path);
  double theta = 0;
  // The rectangle comes back upright with the angle in radians, while QPainter::rotate takes
  // degrees.
  const QRectF label = AnnotationHitTest::rulerLabelRect(a, c, &theta);
  painter.save();
  // Moving the origin to the label's centre first makes the rotation turn the label in place,
  // which is why the text rectangle is centred on 0,0.
  painter.translate(label.center());
  painter.rotate(theta * 180 / std::numbers::pi);
  painter.setFont(EditorFonts::mono(15));
  painter.setPen(a.color);
  painter.drawText(QRectF(-label.width() / 2, -label.height() / 2, label.width(), label.height()),
                   Qt::AlignCenter, rulerMeasurementText(a.start, a.end, c.scale));
  painter.restore();
}

void AnnotationPainter::paint(QPainter& painter, const EditorAnnotation& a,
                              const QList<EditorAnnotation>& all, const Context& c,
                              bool smoothCurve) {
  if (!paintSprite(painter, a, c, smoothCurve)) paintDirect(painter, a, all, c, smoothCurve);
}

void AnnotationPainter::paintDirect(QPainter& painter, const EditorAnnotation& a,
                                    const QList<EditorAnnotation>& all, const Context& c,
                                    bool smoothCurve) {
  painter.setRenderHint(QPainter::Antialiasing);
  // The brush has to be reset because painter state carries over between annotations: a marker
  // above 20 leaves its disc colour set, which would fill the next rectangle.
  painter.setBrush(Qt::NoBrush);
  const double lw = a.lineWidth;
  switch (a.tool) {
  case EditorTool::none:
  case EditorTool::moveSelection:
    return;
  case EditorTool::rectangle:
    painter.setPen(squarePen(a.color, lw));
    painter.drawRect(spannedRect(a.start, a.end));
    return;
  case EditorTool::circle:
    painter.setPen(squarePen(a.color, lw));
    painter.drawEllipse(spannedRect(a.start, a.end));
    return;
  case EditorTool::arrow:
  case EditorTool::curvedArrow:
  case EditorTool::pencil:
    painter.setPen(roundPen(a.color, lw));
    painter.drawPath(strokedPath(a, smoothCurve));
    return;
  case EditorTool::text: {
    // The open input stands in for a text being typed again.
    if (mode_ == Mode::canvas && c.editingText == a.id) return;
    const QRectF b = AnnotationHitTest::textBounds(a, c.imageWidth);
    painter.setPen(a.color);
    // For a text annotation lineWidth holds the font size.
    painter.setFont(EditorFonts::text(lw));
    // Takes off the 8 points above and below the text that are part of its box. The width stays as
    // it is, so lines wrap at the full box width.
    painter.drawText(b.adjusted(0, 8, 0, -8), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     a.text);
    return;
  }
  case EditorTool::emoji:
    paintEmoji(painter, a);
    return;
  case EditorTool::marker:
    // The number is worked out from the list at each paint, so deleting an earlier marker
    // renumbers the later ones.
    paintMarker(painter, a, AnnotationLayout::markerDisplayNumber(all, a), c);
    return;
  case EditorTool::colorSampler:
    paintColorSample(painter, a, c);
    return;
  case EditorTool::ruler:
    paintRuler(painter, a, c);
    return;
  case EditorTool::mosaic:
    paintMosaic(painter, spannedRect(a.start, a.end));
    return;
  case EditorTool::magnifier:
    paintMagnifier(painter, a);
    return;
  }
}

} // namespace olvu
