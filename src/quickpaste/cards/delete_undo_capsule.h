#pragma once

#include <QAbstractButton>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace olvu {

// The "撤销" capsule over a card in its undo window: light, with a red outline that closes
// like a clock hand as the window runs out and a red glow that pulses.
namespace DeleteUndoCapsule {

inline constexpr QSizeF kSize{82, 34};
inline constexpr double kHoverScale = 1.035;

// The capsule's outline inset by the ring's half width, from its top centre clockwise,
// trimmed to `progress` (clamped to 0...1): empty at 0, closed at 1.
QPainterPath progressOutline(const QRectF& capsule, double progress);
// Paints the capsule in `capsule` (its unscaled frame): `progress` of the window passed,
// `pulsePhase` of the glow (both clamped to 0...1), hovered or not.
void paint(QPainter& painter, const QRectF& capsule, double progress, double pulsePhase,
           bool hovered, const QString& title);

} // namespace DeleteUndoCapsule

// The capsule's place over the grid as a control: it takes the click that undoes, tells the
// grid when the pointer is over it, and is the one accessible element "删除待确认" with its
// hint. The grid paints the capsule; this paints nothing.
class DeleteUndoCapsuleButton final : public QAbstractButton {
  Q_OBJECT
public:
  explicit DeleteUndoCapsuleButton(QWidget* parent = nullptr);
  bool isHovered() const { return hovered_; }

Q_SIGNALS:
  void hoverChanged();

protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void setHovered(bool hovered);
  void retranslate();
  bool hovered_ = false;
};

} // namespace olvu
