#include "ui/laid_out_line.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace olvu {

LaidOutLine::LaidOutLine(const QString& text, const QFont& font) : text_(text) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1e6); // one line, never wrapped
  layout.endLayout();
  glyphs_ = layout.glyphRuns();
  ascent_ = line.ascent();
}

void LaidOutLine::draw(QPainter& painter, QPointF baselineStart) const {
  // The text painter places a line's start on a 1/64-point grid, cutting toward zero: the
  // glyphs go where it puts them.
  const QPointF start(std::trunc(baselineStart.x() * 64) / 64, baselineStart.y() - ascent_);
  for (const QGlyphRun& run : glyphs_)
    painter.drawGlyphRun(start, run);
}

} // namespace olvu
