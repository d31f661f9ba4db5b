#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace olvu {

// One line of text that never wraps. Text wider than the view is elided at its end; while
// the view is active it scrolls instead, right to left in a loop, and goes back to its start
// when deactivated. GUI thread.
class ScrollingTextView final : public QWidget {
  Q_OBJECT
public:
  // Points per second, and the gap between the end of the text and its next start.
  static constexpr double kSpeed = 30;
  static constexpr double kGap = 36;

  explicit ScrollingTextView(QWidget* parent = nullptr);

  void setText(const QString& text);
  const QString& text() const { return text_; }
  void setTextFont(const QFont& font);
  void setTextColor(const QColor& color);
  void setActive(bool active);
  bool isActive() const { return active_; }
  // Whether the text is moving now: active and wider than the view.
  bool isScrolling() const { return timer_.isActive(); }
  double offset() const { return offset_; }

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  double textWidth() const;
  void restart();
  void step();

  QString text_;
  QFont font_;
  QColor color_ = Qt::black;
  bool active_ = false;
  double offset_ = 0;
  QTimer timer_;
  QElapsedTimer elapsed_;
};

} // namespace olvu
