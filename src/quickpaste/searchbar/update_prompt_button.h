#pragma once

#include "foundation/clock.h"

#include <QFontMetricsF>
#include <QWidget>

#include <memory>

namespace olvu {

// The capsule at the trailing end of the search bar while a downloaded update waits: it
// reads "重启更新" over a rainbow that flows right to left, one tile every 2.4 s (a still
// picture when motion is reduced), and a click installs the update. GUI thread.
class UpdatePromptButton final : public QWidget {
  Q_OBJECT
public:
  static constexpr double kHeight = 24;
  static constexpr double kMinimumWidth = 82;
  static constexpr double kWavePeriodSeconds = 2.4;
  static constexpr double kTileScale = 2.2;

  UpdatePromptButton(Clock& clock, QWidget* parent = nullptr);
  ~UpdatePromptButton() override;

  // The capsule's width for a label measured with the button's font: the label, the
  // symbol, the padding, never under 82.
  static double widthFor(const QFontMetricsF& metrics, const QString& title);
  // The wave's shift as a fraction of a tile at `seconds` since the epoch: 0 ≤ p < 1.
  static double wavePhase(double seconds);

  void setTitle(const QString& title);
  QString title() const { return title_; }
  double capsuleWidth() const;
  void setReduceMotion(bool reduce);

  QSize sizeHint() const override;

Q_SIGNALS:
  void clicked();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  QFont labelFont() const;
  void updateTicking();

  Clock& clock_;
  std::unique_ptr<Timer> tick_;
  QString title_;
  bool reduceMotion_ = false;
};

} // namespace olvu
