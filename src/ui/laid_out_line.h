#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>

class QPainter;

namespace olvu {

// One line of text shaped once and drawn as often as needed: the same pixels as
// `QPainter::drawText(baselineStart, text)` with the same font, without shaping the text
// again for every paint of an animation.
class LaidOutLine {
public:
  LaidOutLine() = default;
  LaidOutLine(const QString& text, const QFont& font);

  const QString& text() const { return text_; }
  // Draws the line with the start of its baseline at `baselineStart`.
  void draw(QPainter& painter, QPointF baselineStart) const;

private:
  QString text_;
  QList<QGlyphRun> glyphs_;
  // From the top of the line, where the glyphs are placed, to its baseline.
  double ascent_ = 0;
};

} // namespace olvu
