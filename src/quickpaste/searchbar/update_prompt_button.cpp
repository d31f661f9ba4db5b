/*
 * Draws a capsule button over a moving colour wave and emits clicked() for a left release inside
 * the capsule. The repeating timer only asks for repaints: each paint works out the wave's
 * position from the clock, so a late tick causes no drift. Visibility and the reduced-motion
 * setting together decide whether that timer runs. Sizing, painting and hit testing all take their
 * width from the current title through the same calculation.
 */
#include "quickpaste/searchbar/update_prompt_button.h"

#include "ui/symbol_icon.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace olvu {

namespace {

using namespace std::chrono_literals;

// Nine stops from the leading to the trailing edge; the last equals the first, so two tiles
// side by side join without a seam.
constexpr std::array<std::array<double, 3>, 9> kWave{{{0.92, 0.30, 0.42},
                                                      {0.94, 0.48, 0.30},
                                                      {0.93, 0.70, 0.24},
                                                      {0.72, 0.76, 0.34},
                                                      {0.42, 0.70, 0.66},
                                                      {0.34, 0.54, 0.88},
                                                      {0.48, 0.40, 0.82},
                                                      {0.76, 0.34, 0.62},
                                                      {0.92, 0.30, 0.42}}};

QLinearGradient waveGradient(double x, double width) {
  QLinearGradient gradient(x, 0, x + width, 0);
  for (size_t i = 0; i < kWave.size(); ++i) {
    const auto& c = kWave[i];
    // Nine stops leave eight gaps, so stop i sits at i / 8: index 4 at 0.5 and the last at exactly
    // 1.
    gradient.setColorAt(double(i) / double(kWave.size() - 1), QColor::fromRgbF(c[0], c[1], c[2]));
  }
  return gradient;
}

constexpr double kSymbolSize = 11;
constexpr double kSpacing = 4;

} // namespace

UpdatePromptButton::UpdatePromptButton(Clock& clock, QWidget* parent)
    : QWidget(parent), clock_(clock) {
  setAttribute(Qt::WA_TranslucentBackground);
  setCursor(Qt::PointingHandCursor);
  tick_ = clock_.createTimer(Timer::Mode::Repeating, [this] { update(); });
}

UpdatePromptButton::~UpdatePromptButton() = default;

double UpdatePromptButton::widthFor(const QFontMetricsF& metrics, const QString& title) {
  // The advance is rounded up before the fixed 37 is added: a label 50.3 wide gives 51 + 37 = 88,
  // and one of 30 gives 67, raised to 82.
  return std::max(std::ceil(metrics.horizontalAdvance(title)) + 15 + 20 + 2, kMinimumWidth);
}

double UpdatePromptButton::wavePhase(double seconds) {
  double remainder = std::fmod(seconds, kWavePeriodSeconds);
  // fmod keeps the sign of its dividend, so a time before the epoch needs one period added: -0.6 s
  // becomes 1.8 s, phase 0.75.
  if (remainder < 0) remainder += kWavePeriodSeconds;
  return remainder / kWavePeriodSeconds;
}

// Measuring and painting must share this font, or the label would no longer fit the width computed
// for it.
QFont UpdatePromptButton::labelFont() const {
  QFont f = font();
  f.setPixelSize(11);
  f.setWeight(QFont::DemiBold);
  return f;
}

void UpdatePromptButton::setTitle(const QString& title) {
  title_ = title;
  setFixedSize(int(std::ceil(capsuleWidth())), int(kHeight));
  update();
}

double UpdatePromptButton::capsuleWidth() const {
  return widthFor(QFontMetricsF(labelFont()), title_);
}

void UpdatePromptButton::setReduceMotion(bool reduce) {
  reduceMotion_ = reduce;
  updateTicking();
  // Needed besides the timer: once ticking stops, no later tick would replace the moving wave with
  // the still one.
  update();
}

QSize UpdatePromptButton::sizeHint() const {
  return {int(std::ceil(capsuleWidth())), int(kHeight)};
}

// For a show or hide made by the program, Qt changes isVisible() before it delivers the event, so
// both handlers can leave the decision to updateTicking.
void UpdatePromptButton::showEvent(QShowEvent*) {
  updateTicking();
}

void UpdatePromptButton::hideEvent(QHideEvent*) {
  updateTicking();
}

void UpdatePromptButton::updateTicking() {
  // The wave moves only while it is seen.
  if (isVisible() && !reduceMotion_) {
    if (!tick_->isActive()) tick_->start(33ms);
  } else {
    tick_->stop();
  }
}

void UpdatePromptButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bounds(0, 0, capsuleWidth(), kHeight);
  QPainterPath capsule;
  capsule.addRoundedRect(bounds, kHeight / 2, kHeight / 2);
  painter.setClipPath(capsule);
  painter.fillPath(capsule, QColor::fromRgbF(1, 1, 1, 0.08));
  if (reduceMotion_) {
    painter.setOpacity(0.4);
    painter.fillRect(bounds, waveGradient(0, bounds.width()));
  } else {
    // Two tiles starting at x, which lies between -tile and 0, cover the capsule at every phase.
    // For a width of 82 the tile is 180.4; at phase 0.25 the first starts at -45.1 and the second
    // runs from 135.3 to 315.7. The clip path trims the excess.
    const double tile = std::max(bounds.width() * kTileScale, 1.0);
    const double seconds = double(clock_.now().toMSecsSinceEpoch()) / 1000.0;
    const double x = -tile * wavePhase(seconds);
    painter.setOpacity(0.5);
    painter.fillRect(QRectF(x, 0, tile, kHeight), waveGradient(x, tile));
    painter.fillRect(QRectF(x + tile, 0, tile, kHeight), waveGradient(x + tile, tile));
  }
  // The painter's opacity stays in force for later drawing, so the symbol and label would fade
  // with the wave without this.
  painter.setOpacity(1);
  const QColor foreground = QColor::fromRgbF(1, 1, 1, 0.96);
  const QFont font = labelFont();
  const QFontMetricsF metrics(font);
  const double content = kSymbolSize + kSpacing + metrics.horizontalAdvance(title_);
  double left = (bounds.width() - content) / 2;
  const QPixmap symbol = SymbolIcon::pixmap(QStringLiteral("arrow.clockwise.circle.fill"),
                                            QSize(int(kSymbolSize), int(kSymbolSize)), foreground,
                                            devicePixelRatioF());
  // The source rectangle is in the pixmap's own pixels, so the whole symbol lands in the 11-point
  // square at any device pixel ratio.
  painter.drawPixmap(QRectF(left, (kHeight - kSymbolSize) / 2, kSymbolSize, kSymbolSize), symbol,
                     QRectF(symbol.rect()));
  left += kSymbolSize + kSpacing;
  painter.setFont(font);
  painter.setPen(foreground);
  painter.drawText(QRectF(left, 0, bounds.width() - left, kHeight),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title_);
}

void UpdatePromptButton::mouseReleaseEvent(QMouseEvent* event) {
  QPainterPath capsule;
  capsule.addRoundedRect(QRectF(0, 0, capsuleWidth(), kHeight), kHeight / 2, kHeight / 2);
  // Qt sends the release to the pressed widget even after the pointer has left it, so this test
  // lets a user drag away to cancel. The corners outside the rounding don't count either.
  if (event->button() == Qt::LeftButton && capsule.contains(event->position())) Q_EMIT clicked();
}

} // namespace olvu
