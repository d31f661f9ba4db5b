#include "features/notebook/calculator_result_column.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace olvu {

namespace {
// A result line is never shorter than this, so small text sizes keep results readable.
constexpr double kMinimumResultLineHeight = 28;
} // namespace

CalculatorResultColumn::CalculatorResultColumn(QTextEdit& editor, QWidget* parent)
    : QWidget(parent), editor_(editor) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Results move with the text: scrolling, wrapping and resizing all change block geometry.
  connect(editor_.verticalScrollBar(), &QScrollBar::valueChanged, this,
          qOverload<>(&QWidget::update));
  connect(editor_.document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
          this, qOverload<>(&QWidget::update));
}

void CalculatorResultColumn::setEvaluation(CalculatorNotebookEvaluation evaluation) {
  evaluation_ = std::move(evaluation);
  update();
}

void CalculatorResultColumn::setResultFont(const QFont& font) {
  font_ = font;
  update();
}

void CalculatorResultColumn::setColors(const QColor& valid, const QColor& invalid) {
  valid_ = valid;
  invalid_ = invalid;
  update();
}

QList<CalculatorResultColumn::Placement> CalculatorResultColumn::placements() const {
  QList<Placement> out;
  QTextDocument* document = editor_.document();
  QAbstractTextDocumentLayout* layout = document->documentLayout();
  const QFontMetricsF metrics(font_);
  const double lineHeight =
      std::max(std::ceil(metrics.ascent() + metrics.descent() + metrics.leading()),
               kMinimumResultLineHeight);
  // Block rectangles are in document coordinates; the viewport shows them shifted by the
  // scroll position, and this column starts where the viewport does.
  const QPoint viewportOrigin = mapFrom(window(), editor_.viewport()->mapTo(window(), QPoint()));
  const double scroll = editor_.verticalScrollBar()->value();
  for (const CalculatorNotebookBlockEvaluation& block : evaluation_.blocks) {
    if (block.displayText.isEmpty()) continue;
    const QTextBlock textBlock = document->findBlock(int(block.location));
    if (!textBlock.isValid()) continue;
    const QRectF bounds = layout->blockBoundingRect(textBlock);
    const double y = viewportOrigin.y() + bounds.top() - scroll +
                     std::max((bounds.height() - lineHeight) / 2, 0.0);
    const QRectF rect(0, y, width(), lineHeight);
    // Blocks come in text order: past the bottom edge nothing more is shown.
    if (rect.top() > height()) break;
    if (rect.bottom() < 0) continue;
    out.append({rect, block.displayText, block.isValid});
  }
  return out;
}

QStringList CalculatorResultColumn::shownTexts() const {
  QStringList out;
  for (const Placement& placement : placements())
    out << placement.text;
  return out;
}

void CalculatorResultColumn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font_);
  const QFontMetricsF metrics(font_);
  for (const Placement& placement : placements()) {
    painter.setPen(placement.isValid ? valid_ : invalid_);
    painter.drawText(placement.rect, Qt::AlignRight | Qt::AlignVCenter,
                     metrics.elidedText(placement.text, Qt::ElideRight, placement.rect.width()));
  }
}

} // namespace olvu
