#pragma once

#include "foundation/clock.h"
#include "ui/easing.h"

#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace olvu {

// The mode labels' move when the active search mode changes: each label is drawn from where
// its mode stood before to where it stands now, growing or shrinking between the button's
// and the field's size, while the labels themselves stay unpainted. Lies over the bar and
// takes no clicks. GUI thread.
class SearchModeLabelSlide final : public QWidget {
  Q_OBJECT
public:
  // The spring of a mode change (a shorter one when motion is reduced).
  static Easing easing(bool reduceMotion);

  // `bar` is the parent the frames are given in.
  SearchModeLabelSlide(Clock& clock, QWidget* bar);
  ~SearchModeLabelSlide() override;

  // Where each label stands now, by mode, in the bar's coordinates.
  static QMap<int, QRect> frames(QWidget* bar);
  // Slides every label whose mode stood elsewhere in `before` (instant easings and new
  // modes jump). A slide already running ends first.
  void slide(const QMap<int, QRect>& before, const Easing& easing);
  // The rectangle the label of `mode` is drawn in now; none when it does not slide.
  std::optional<QRectF> currentFrame(int mode) const;
  bool isSliding() const { return !moves_.isEmpty(); }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  struct Move {
    QPointer<QWidget> label;
    QPixmap picture;
    QRect from;
    QRect to;
  };
  void tick();
  void finish();

  Clock& clock_;
  std::unique_ptr<Timer> timer_;
  Easing easing_;
  std::chrono::milliseconds start_{0};
  QMap<int, Move> moves_;
};

} // namespace olvu
