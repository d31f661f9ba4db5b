/*
 * Paints the translation's current phase over the crop and keeps no phase of its own. Each
 * changed() signal leads to refresh(), which sets visibility, the animation timer and the close
 * button, then asks for a repaint; paintEvent() picks the painter for the phase. While a job runs,
 * the timer only triggers repaints, and the arc's angle comes from the wall clock. The close
 * button calls dismiss() on the translation, whose signal then hides the overlay.
 */
#include "screenshot/editor/editor_translation_overlay.h"

#include "foundation/app_localization.h"
#include "screenshot/editor/editor_translation.h"
#include "screenshot/translation/screenshot_translation_rules.h"
#include "ui/symbol_button.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QTimer>

#include <cmath>

namespace olvu {

namespace {

using Kind = ScreenshotTranslationPhase::Kind;

QColor white(double a) {
  return QColor::fromRgbF(1, 1, 1, float(a));
}
QColor black(double a) {
  return QColor::fromRgbF(0, 0, 0, float(a));
}

// The loading arc: 8 % to 78 % of a circle, turning once a second with the clock.
void paintArc(QPainter& p, const QPointF& centre, double size, double lineWidth, double degrees) {
  // Callers keep their own origin and rotation, because both changes end with restore().
  p.save();
  p.translate(centre);
  p.rotate(degrees);
  QPen pen(Qt::white, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
  pen.setMiterLimit(10);
  p.setPen(pen);
  // The stroke is centred on its path, so half a line width is taken off each side: size 14 with
  // line width 2 gives radius 6 and an outer edge at 7.
  const double r = (size - lineWidth) / 2;
  // Qt counts angles counter-clockwise from three o'clock; the arc starts at the top.
  p.drawArc(QRectF(-r, -r, 2 * r, 2 * r), int((90 - 0.08 * 360) * 16), int(-0.70 * 360 * 16));
  p.restore();
}

// The largest font (down to 0.55 of `size`) at which `text` fits `box` wrapped.
QFont fittingFont(const QString& text, const QSizeF& box, double size) {
  QFont font;
  font.setWeight(QFont::DemiBold);
  // Size 20 tries 20, 19, 18 and so on. If nothing fits, the last size tried is returned and the
  // text may still be taller than the box, which is why paintResult() clips it.
  for (double scale = 1.0; scale >= 0.55; scale -= 0.05) {
    font.setPointSizeF(size * scale);
    // The measuring box is practically unlimited in height, so only the width forces wrapping and
    // the height reports what the text needs.
    const QRectF needed = QFontMetricsF(font).boundingRect(QRectF(0, 0, box.width(), 1e6),
                                                           Qt::TextWordWrap | Qt::AlignLeft, text);
    if (needed.height() <= box.height()) break;
  }
  return font;
}

} // namespace

EditorTranslationOverlay::EditorTranslationOverlay(EditorTranslation& translation, bool dark,
                                                   bool reduceMotion, QWidget* parent)
    : QWidget(parent), translation_(translation), dark_(dark), reduceMotion_(reduceMotion) {
  spin_ = new QTimer(this);
  // 16 ms is roughly sixty repaints a second.
  spin_->setInterval(16);
  connect(spin_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
  close_ = new SymbolButton(QStringLiteral("xmark.circle.fill"), 17, this);
  close_->setFixedSize(30, 30);
  close_->setColor(dark ? white(0.58) : black(0.3));
  close_->setCursor(Qt::PointingHandCursor);
  close_->setAccessibleName(AppLocalization::currentString(QStringLiteral("关闭")));
  connect(close_, &SymbolButton::clicked, this, [this] { translation_.dismiss(); });
  connect(&translation_, &EditorTranslation::changed, this, &EditorTranslationOverlay::refresh);
  refresh();
}

void EditorTranslationOverlay::setCrop(const QRectF& crop) {
  setGeometry(crop.toAlignedRect());
  refresh();
}

// An empty string also means "not running": refresh() uses it to decide on the timer and
// paintEvent() to decide whether to draw a status. A new running phase needs a text here to
// animate.
QString EditorTranslationOverlay::statusText(Kind kind) {
  switch (kind) {
  case Kind::recognizing:
    return AppLocalization::currentString(QStringLiteral("OCR识别中"));
  case Kind::preparingLanguageResources:
    return AppLocalization::currentString(QStringLiteral("准备翻译语言包"));
  case Kind::translating:
    return AppLocalization::currentString(QStringLiteral("翻译中"));
  case Kind::polishing:
    return AppLocalization::currentString(QStringLiteral("整理中"));
  case Kind::idle:
  case Kind::result:
  case Kind::failed:
    break;
  }
  return {};
}

void EditorTranslationOverlay::refresh() {
  const Kind kind = translation_.phase().kind;
  setVisible(kind != Kind::idle);
  const bool running = !statusText(kind).isEmpty();
  // The arc turns with the clock; under reduce motion it stays still.
  if (running && !reduceMotion_)
    spin_->start();
  else
    spin_->stop();
  close_->setVisible(kind == Kind::failed);
  // The button is centred across and starts 24 below the middle: in a crop 200 high it sits at
  // 124, while paintFailure() ends its message at 108.
  close_->move((width() - 30) / 2, height() / 2 + 24);
  // Raising puts the overlay above its siblings, so the window has to lift the toolbar again
  // afterwards, which its layoutChrome() does.
  if (isVisible()) raise();
  update();
}

void EditorTranslationOverlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ScreenshotTranslationPhase& phase = translation_.phase();
  if (phase.kind == Kind::result) return paintResult(p);
  if (phase.kind == Kind::failed) return paintFailure(p);
  const QString status = statusText(phase.kind);
  if (!status.isEmpty()) paintStatus(p, status);
}

void EditorTranslationOverlay::paintStatus(QPainter& p, const QString& text) {
  p.fillRect(rect(), black(0.34));
  QFont font;
  font.setPointSizeF(15);
  font.setWeight(QFont::DemiBold);
  const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
  // Width is padding 16, arc 14, gap 10, text, padding 16; a text 60 wide gives a capsule of 116
  // by 40, and half of that height rounds the ends fully.
  const QSizeF capsule(16 + 14 + 10 + textWidth + 16, 10 + 20 + 10);
  const QRectF box(
      QPointF(width() / 2.0 - capsule.width() / 2, height() / 2.0 - capsule.height() / 2), capsule);
  QPainterPath shape;
  shape.addRoundedRect(box, capsule.height() / 2, capsule.height() / 2);
  p.fillPath(shape, black(0.62));
  const double degrees =
      reduceMotion_ ? 0 : std::fmod(QDateTime::currentMSecsSinceEpoch() / 1000.0, 1.0) * 360;
  paintArc(p, QPointF(box.left() + 16 + 7, box.center().y()), 14, 2, degrees);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRectF(box.left() + 16 + 14 + 10, box.top(), textWidth + 2, box.height()),
             Qt::AlignVCenter | Qt::AlignLeft, text);
}

void EditorTranslationOverlay::paintResult(QPainter& p) {
  p.fillRect(rect(), black(dark_ ? 0.18 : 0.1));
  p.setClipRect(rect());
  const auto regions =
      ScreenshotTranslationRules::displayRegions(translation_.phase().regions, QSizeF(size()));
  for (const ScreenshotTranslationDisplayRegion& d : regions) {
    QPainterPath shape;
    shape.addRoundedRect(d.rect, 5, 5);
    // The same shape drawn 2 lower serves as a shadow and has to come before the box itself.
    p.fillPath(shape.translated(0, 2), black(0.14));
    p.fillPath(shape, dark_ ? black(0.4) : white(0.83));
    p.setPen(QPen(dark_ ? white(0.18) : black(0.14), 1));
    p.drawPath(shape);
    const QRectF textBox = d.rect.adjusted(6, 4, -6, -4);
    const double size = ScreenshotTranslationRules::fontSize(d.rect, d.region.sourceLineHeight);
    p.setFont(fittingFont(d.region.translatedText, textBox.size(), size));
    p.setPen(dark_ ? white(0.94) : black(0.9));
    // The clip to the text box applies to this region alone; restore() brings back the clip to the
    // whole overlay for the next one.
    p.save();
    p.setClipRect(textBox);
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, d.region.translatedText);
    p.restore();
  }
  p.setPen(QPen(dark_ ? white(0.16) : black(0.1), 1));
  p.setBrush(Qt::NoBrush);
  // Moving the edges in by half a unit centres the 1-wide pen inside the widget, so the border
  // isn't cut in half at its edge.
  p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void EditorTranslationOverlay::paintFailure(QPainter& p) {
  p.fillRect(rect(), dark_ ? QColor::fromRgbF(0.08f, 0.09f, 0.11f, 0.96f) : QColor(Qt::white));
  QFont font;
  font.setPointSizeF(16);
  font.setWeight(QFont::DemiBold);
  p.setFont(font);
  p.setPen(dark_ ? white(0.9) : black(0.88));
  // The box ends 8 below the middle and text is aligned to its bottom, so longer messages grow
  // upwards, away from the close button.
  p.drawText(QRectF(16, 16, width() - 32, height() / 2.0 + 8 - 16),
             Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, translation_.phase().message);
  p.setPen(QPen(dark_ ? white(0.16) : black(0.1), 1));
  p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace olvu
