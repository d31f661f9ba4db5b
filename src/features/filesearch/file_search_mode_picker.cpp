/*
 * Draws two equal segments side by side and turns a left click into a request for that segment's
 * mode. A click only calls onSelectionChanged, and the highlight moves when the owner answers with
 * setSelection. Painting and hit testing share segmentRect, so what is drawn is what can be
 * clicked. The labels are kept as translated strings and have to be refreshed through retranslate
 * after a language change.
 */
#include "features/filesearch/file_search_mode_picker.h"

#include "features/filesearch/file_search_view_painting.h"
#include "foundation/app_localization.h"
#include "ui/interface_font.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace olvu {

namespace {

constexpr double kPadding = 6;
constexpr double kSpacing = 6;
constexpr double kLabelPaddingY = 10;
constexpr double kRowRadius = 18;
constexpr double kSegmentRadius = 14;

QFont labelFont() {
  return interfaceFont(12, QFont::Medium);
}

// Gives both the segment's place from the left and its slot in labels_, which has two entries.
int indexOf(FileSearchMode mode) {
  return mode == FileSearchMode::fileName ? 0 : 1;
}

} // namespace

FileSearchModePicker::FileSearchModePicker(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::PointingHandCursor);
  // Fills labels_, which would otherwise stay empty and leave the size hint without any text to
  // measure.
  retranslate();
}

QString FileSearchModePicker::label(FileSearchMode mode) {
  return AppLocalization::currentString(
      mode == FileSearchMode::fileName ? QStringLiteral("文件/文件夹名") : QStringLiteral("全文"));
}

void FileSearchModePicker::retranslate() {
  for (FileSearchMode mode : kAllFileSearchModes)
    labels_[indexOf(mode)] = label(mode);
  updateGeometry();
  update();
}

// Does not call onSelectionChanged, so an owner can call it from that callback without a loop.
void FileSearchModePicker::setSelection(FileSearchMode mode) {
  selection_ = mode;
  update();
}

void FileSearchModePicker::setColors(const QColor& accentColor, const QColor& primaryTextColor) {
  accent_ = accentColor;
  primaryText_ = primaryTextColor;
  update();
}

// A picker 300 wide has an inner width of 288 and segments of (288 - 6) / 2 = 141, at 6 to 147 and
// 153 to 294.
QRectF FileSearchModePicker::segmentRect(FileSearchMode mode) const {
  const QRectF inner = QRectF(rect()).adjusted(kPadding, kPadding, -kPadding, -kPadding);
  const double width = (inner.width() - kSpacing) / 2;
  return QRectF(inner.left() + indexOf(mode) * (width + kSpacing), inner.top(), width,
                inner.height());
}

QColor FileSearchModePicker::labelColor(FileSearchMode mode) const {
  return mode == selection_ ? withOpacity(Qt::white, 0.97) : withOpacity(primaryText_, 0.76);
}

QSize FileSearchModePicker::sizeHint() const {
  const QFontMetricsF metrics(labelFont());
  double widest = 0;
  for (const QString& text : labels_)
    widest = std::max(widest, metrics.horizontalAdvance(text));
  // Both segments get the width of the wider label, and the label padding is used sideways too.
  // With a widest label of 80 this is 2 * 100 + 6 + 12 = 218, which segmentRect divides back into
  // two segments of 100.
  const double width = 2 * (widest + 2 * kLabelPaddingY) + kSpacing + 2 * kPadding;
  const double height = metrics.height() + 2 * kLabelPaddingY + 2 * kPadding;
  return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void FileSearchModePicker::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  paintRoundedShape(painter, QRectF(rect()), kRowRadius, withOpacity(Qt::black, 0.10),
                    withOpacity(Qt::white, 0.12), 0.9);
  painter.setFont(labelFont());
  for (FileSearchMode mode : kAllFileSearchModes) {
    const QRectF segment = segmentRect(mode);
    // The accent shape goes down before the label, which would otherwise be covered.
    if (mode == selection_) {
      paintRoundedShape(painter, segment, kSegmentRadius, withOpacity(accent_, 0.94),
                        withOpacity(Qt::white, 0.16), 0.8);
    }
    painter.setPen(labelColor(mode));
    painter.drawText(segment, Qt::AlignCenter | Qt::TextSingleLine,
                     QFontMetricsF(labelFont())
                         .elidedText(labels_[indexOf(mode)], Qt::ElideRight, segment.width()));
  }
}

void FileSearchModePicker::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  for (FileSearchMode mode : kAllFileSearchModes) {
    // A release in the padding, in the gap between the segments or outside the picker matches no
    // segment and does nothing.
    if (!segmentRect(mode).contains(event->position())) continue;
    if (onSelectionChanged) onSelectionChanged(mode);
    return;
  }
}

} // namespace olvu
