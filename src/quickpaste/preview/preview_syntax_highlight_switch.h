#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPointer>

class QVariantAnimation;

namespace olvu {

// The small on/off switch of the preview's syntax highlighting: a painted 44 × 24 capsule
// whose 20-point knob slides to the trailing end while on. A click toggles it with a 0.16 s
// ease-out slide and colour fade; a change from outside (setChecked) jumps.
class PreviewSyntaxHighlightSwitch final : public QAbstractButton {
  Q_OBJECT
public:
  static constexpr int kToggleMs = 160;

  explicit PreviewSyntaxHighlightSwitch(QWidget* parent = nullptr);

  void setOnTint(const QColor& tint);
  QColor onTint() const { return onTint_; }
  // 0 at the leading end (off) to 1 at the trailing end (on).
  double knobPosition() const { return position_; }
  bool isAnimating() const;
  QSize sizeHint() const override { return {44, 24}; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void nextCheckState() override;
  void checkStateSet() override;

private:
  QColor onTint_{1, 128, 255};
  double position_ = 0;
  QPointer<QVariantAnimation> slide_;
};

} // namespace olvu
