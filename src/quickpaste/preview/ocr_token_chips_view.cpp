/*
 * Lays word chips out in wrapping rows, paints the ones in view and turns mouse drags into a
 * selection. setTokens measures each token and relayout turns those sizes into rectangles in
 * content coordinates, which painting and hit testing both shift by the scroll bar's value. Sizes,
 * rectangles and tokens share one index, and the selection holds those indices. Mouse events pass
 * through dragTo, which lets the drag object edit the selection in place.
 */
#include "quickpaste/preview/ocr_token_chips_view.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace olvu {

namespace {

constexpr double kChipPaddingX = 9;
constexpr double kChipPaddingY = 6;
constexpr double kChipRadius = 6;

} // namespace

// Places each size at the running x, then advances by its width plus the spacing. With width 100,
// spacing 3 and chips 40, 40 and 30 wide, the first two land at x 0 and 43; the third would end at
// 116, so it starts a new row.
OCRTokenFlow OCRTokenFlow::arrange(double maxWidth, const QList<QSizeF>& sizes, double spacing,
                                   double rowSpacing) {
  // A width of zero or less means no limit, so everything goes in one row.
  const double limit = maxWidth > 0 ? maxWidth : std::numeric_limits<double>::max();
  OCRTokenFlow flow;
  double x = 0, y = 0, rowHeight = 0, widest = 0;
  for (const QSizeF& size : sizes) {
    // The test on x keeps a chip wider than the limit in the row it starts, instead of leaving an
    // empty row above it.
    if (x > 0 && x + size.width() > limit) {
      y += rowHeight + rowSpacing;
      x = 0;
      rowHeight = 0;
    }
    flow.positions.append({x, y});
    widest = std::max(widest, x + size.width());
    rowHeight = std::max(rowHeight, size.height());
    x += size.width() + spacing;
  }
  flow.size = {widest, y + rowHeight};
  return flow;
}

OCRTokenChipsView::OCRTokenChipsView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
  font_.setPixelSize(18);
  font_.setWeight(QFont::Medium);
}

void OCRTokenChipsView::setTokens(const QStringList& tokens) {
  tokens_ = tokens;
  const QFontMetricsF metrics(font_);
  sizes_.clear();
  sizes_.reserve(tokens.size());
  for (const QString& token : tokens)
    sizes_.append({metrics.horizontalAdvance(token) + 2 * kChipPaddingX,
                   metrics.height() + 2 * kChipPaddingY});
  // Indices past the new end leave the selection.
  selection_.removeIf([n = tokens.size()](int i) { return i < 0 || i >= n; });
  // The drag remembers indices of the old tokens, which may now name other words.
  drag_.reset();
  // No real width equals -1, so relayout cannot take its early return although the viewport may be
  // as wide as before.
  laidOutWidth_ = -1;
  relayout();
}

void OCRTokenChipsView::setSelection(const QList<int>& selection) {
  selection_ = selection;
  viewport()->update();
}

void OCRTokenChipsView::setColors(const QColor& accent, const QColor& inactiveFill,
                                  const QColor& inactiveText, const QColor& inactiveStroke) {
  accent_ = accent;
  inactiveFill_ = inactiveFill;
  inactiveText_ = inactiveText;
  inactiveStroke_ = inactiveStroke;
  viewport()->update();
}

void OCRTokenChipsView::relayout() {
  const double width = viewport()->width();
  if (width == laidOutWidth_) return;
  laidOutWidth_ = width;
  ++layouts_;
  const OCRTokenFlow flow = OCRTokenFlow::arrange(width, sizes_, kSpacing, kRowSpacing);
  rects_.clear();
  rects_.reserve(sizes_.size());
  for (qsizetype i = 0; i < sizes_.size(); ++i)
    rects_.append(QRectF(flow.positions.at(i), sizes_.at(i)));
  verticalScrollBar()->setRange(0, std::max(0, int(flow.size.height()) - viewport()->height()));
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setSingleStep(20);
  viewport()->update();
}

QRectF OCRTokenChipsView::chipRect(int index) const {
  return index >= 0 && index < rects_.size() ? rects_.at(index) : QRectF();
}

std::optional<int> OCRTokenChipsView::tokenIndexAt(const QPointF& viewportPoint) const {
  // From viewport to content coordinates: with the bar at 100, a point at y 20 looks up y 120.
  const QPointF p = viewportPoint + QPointF(0, verticalScrollBar()->value());
  // Rows go down in order: find the first chip whose bottom is below the point.
  auto it = std::lower_bound(rects_.begin(), rects_.end(), p.y(),
                             [](const QRectF& r, double y) { return r.bottom() < y; });
  // The binary search needs bottoms that never decrease, which holds because setTokens gives all
  // chips one height. The scan then covers the single row at that y; a point in a gap between
  // chips matches none.
  for (; it != rects_.end() && it->top() <= p.y(); ++it)
    if (it->contains(p)) return int(it - rects_.begin());
  return std::nullopt;
}

void OCRTokenChipsView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setFont(font_);
  const double top = verticalScrollBar()->value();
  const double bottom = top + viewport()->height();
  painter.translate(0, -top);
  auto it = std::lower_bound(rects_.begin(), rects_.end(), top,
                             [](const QRectF& r, double y) { return r.bottom() < y; });
  // The list keeps picking order; the set makes the lookup for each painted chip cheap.
  const QSet<int> selected(selection_.begin(), selection_.end());
  for (; it != rects_.end() && it->top() <= bottom; ++it) {
    const int index = int(it - rects_.begin());
    const bool on = selected.contains(index);
    QColor fill = on ? accent_ : inactiveFill_;
    if (on) fill.setAlphaF(0.88);
    QColor stroke = on ? accent_ : inactiveStroke_;
    if (on) stroke.setAlphaF(0.7);
    QPainterPath chip;
    // Half a pixel in on each side, so the 1 pixel outline stays within the chip's rectangle.
    chip.addRoundedRect(it->adjusted(0.5, 0.5, -0.5, -0.5), kChipRadius, kChipRadius);
    painter.fillPath(chip, fill);
    painter.setPen(QPen(stroke, 1));
    painter.drawPath(chip);
    painter.setPen(on ? QColor(255, 255, 255, 235) : inactiveText_);
    painter.drawText(*it, Qt::AlignCenter, tokens_.at(index));
  }
}

void OCRTokenChipsView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  relayout();
}

void OCRTokenChipsView::dragTo(const QPointF& viewportPoint) {
  // The callback runs only when the drag changed something; setSelection repaints without calling
  // it.
  if (drag_.update(tokenIndexAt(viewportPoint), selection_)) {
    viewport()->update();
    if (onSelectionChanged) onSelectionChanged();
  }
}

void OCRTokenChipsView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Each press starts a new drag, so the first chip it meets chooses between selecting and
  // deselecting again.
  drag_.reset();
  dragTo(event->position());
}

void OCRTokenChipsView::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) dragTo(event->position());
}

void OCRTokenChipsView::mouseReleaseEvent(QMouseEvent*) {
  drag_.reset();
}

} // namespace olvu
