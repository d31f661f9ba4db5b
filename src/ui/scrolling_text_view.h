#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace olvu {

// One line of text that never wraps. Text too wide for the view is elided; while the view is
// active (and motion is not reduced) it moves instead: back and forth (pausing 0.65 s at each
// end, 28 pt/s), or as a marquee, two copies running left endlessly. A change of text, width,
// activity or the reduce-motion setting starts over from the beginning. GUI thread.
class ScrollingTextView final : public QWidget {
  Q_OBJECT
public:
  enum class Motion { BackAndForth, Marquee };

  explicit ScrollingTextView(QWidget* parent = nullptr);

  void setText(const QString& text);
  const QString& text() const { return text_; }
  void setTextFont(const QFont& font);
  void setTextColor(const QColor& color);
  void setActive(bool active);
  bool isActive() const { return active_; }
  void setReduceMotion(bool reduce);
  // The marquee's gap, speed (points per second), first wait (seconds) and the character
  // count from which a text that fits moves all the same (-1: never).
  void setMarquee(double spacing, double speed, double startDelay, int minimumLengthForScroll);
  Motion motion() const { return motion_; }
  // Whether the text is moving now.
  bool isScrolling() const { return timer_.isActive(); }
  double offset() const { return offset_; }
  // Moves the clock of the running motion to `seconds` (tests).
  void showAt(double seconds);

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  double textWidth() const;
  bool shouldScroll() const;
  void restart();
  void step();

  QString text_;
  QFont font_;
  QColor color_ = Qt::black;
  bool active_ = false;
  bool reduceMotion_ = false;
  Motion motion_ = Motion::BackAndForth;
  double spacing_ = 28;
  double marqueeSpeed_ = 18;
  double startDelay_ = 0.45;
  int minimumLength_ = -1;
  double offset_ = 0;
  QTimer timer_;
  QElapsedTimer elapsed_;
};

} // namespace olvu
