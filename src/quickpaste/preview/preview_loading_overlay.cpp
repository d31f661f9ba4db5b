/*
 * Paints a spinner and a label as one vertically centred group, with a timer that runs from the
 * show event to the hide event. Each tick advances a step counter and asks for a repaint, which
 * hands the counter to the spinner painter. Hiding leaves the counter alone, so the next showing
 * carries on from the same step.
 */
#include "quickpaste/preview/preview_loading_overlay.h"

#include "foundation/app_localization.h"
#include "ui/activity_spinner.h"

#include <QPainter>
#include <QTimerEvent>

namespace olvu {
namespace {

const QColor kSpinnerTint(0x3F, 0x70, 0xF9);
constexpr double kSpinnerRadius = 9;
constexpr int kSpacing = 10;

QFont labelFont() {
  QFont font(QStringLiteral("PingFang SC"));
  font.setPixelSize(12);
  font.setWeight(QFont::Medium);
  return font;
}

} // namespace

PreviewLoadingOverlay::PreviewLoadingOverlay(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // An explicit hide keeps the overlay out of sight when its parent is shown; it then takes a show
  // call to appear.
  hide();
}

void PreviewLoadingOverlay::setDark(bool dark) {
  dark_ = dark;
  update();
}

QString PreviewLoadingOverlay::text() const {
  return AppLocalization::currentString(QStringLiteral("加载中"));
}

void PreviewLoadingOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QFont font = labelFont();
  const int textHeight = QFontMetrics(font).height();
  // With 17-pixel text in a 245-pixel-high pane the group is 18 + 10 + 17 = 45 high and starts at
  // 100: the spinner's centre lies at 109, the text's top at 128.
  const double top = (height() - (2 * kSpinnerRadius + kSpacing + textHeight)) / 2.0;
  ActivitySpinner::paint(painter, QPointF(width() / 2.0, top + kSpinnerRadius), kSpinnerRadius,
                         kSpinnerTint, step_);
  painter.setFont(font);
  painter.setPen(dark_ ? QColor::fromRgbF(1, 1, 1, 0.58f) : QColor::fromRgbF(0, 0, 0, 0.58f));
  painter.drawText(QRectF(0, top + 2 * kSpinnerRadius + kSpacing, width(), textHeight),
                   Qt::AlignHCenter | Qt::AlignTop, text());
}

void PreviewLoadingOverlay::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  timer_.start(ActivitySpinner::kStepMilliseconds, this);
}

void PreviewLoadingOverlay::hideEvent(QHideEvent* event) {
  timer_.stop();
  QWidget::hideEvent(event);
}

void PreviewLoadingOverlay::timerEvent(QTimerEvent* event) {
  // Events of timers other than the spinner's go to the base class and must not advance the step.
  if (event->timerId() != timer_.timerId()) return QWidget::timerEvent(event);
  ++step_;
  update();
}

} // namespace olvu
