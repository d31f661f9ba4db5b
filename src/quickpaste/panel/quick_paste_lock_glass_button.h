#pragma once

#include "foundation/clock.h"
#include "ui/animated_value.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointF>
#include <QTimer>

class QGraphicsDropShadowEffect;

namespace olvu {

// The buttons of the cards over the panel: a prominent one filled with its tint, or a neutral
// glass one. Pressing sinks it a little (smaller, a closer and fainter shadow) over a short
// ease-out, and releasing lifts it again.
struct QuickPasteLockGlassButtonStyle {
  QColor tintColor;
  bool isProminent = true;
  // For a neutral button on a dark panel: the label in white, not black.
  bool usesDarkText = false;

  struct Look {
    QColor foreground;
    QColor fill;
    QColor stroke;
    QColor shadow;
    double shadowRadius = 0;
    QPointF shadowOffset;
    double scale = 1;
  };
  static constexpr double kCornerRadius = 9;
  static constexpr int kMinimumHeight = 32;
  // How the pressed state moves both ways.
  static Easing pressEasing() { return Easing::easeOut(0.12); }

  // The look at `pressed`: 0 released, 1 pressed, the values in between while it moves.
  Look look(double pressed) const;
};

class QuickPasteLockGlassButton final : public QAbstractButton {
  Q_OBJECT
public:
  QuickPasteLockGlassButton(QuickPasteLockGlassButtonStyle style, Clock& clock,
                            QWidget* parent = nullptr);

  // The symbol before the title (none for an unknown name).
  void setSymbolName(const QString& name);
  QString symbolName() const { return symbol_; }
  // A spinner stands where the symbol was, and the button takes no clicks.
  void setBusy(bool busy);
  bool isBusy() const { return busy_; }
  // How far it is pressed now (0 … 1).
  double pressedAmount() const;
  QuickPasteLockGlassButtonStyle::Look currentLook() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void pressedChanged(bool down);
  void applyLook();

  QuickPasteLockGlassButtonStyle style_;
  Clock& clock_;
  AnimatedValue pressed_;
  QTimer frames_;
  QGraphicsDropShadowEffect* shadow_;
  QString symbol_;
  bool busy_ = false;
  int spinnerStep_ = 0;
};

} // namespace olvu
