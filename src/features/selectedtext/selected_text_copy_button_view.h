#pragma once

#include "features/selectedtext/selected_text_copy_policy.h"
#include "ui/animated_value.h"

#include <QWidget>

#include <chrono>
#include <functional>

class QTimer;

namespace olvu {

// The copy button's look: a 10 pt orange dot at the panel edge nearest the selection that
// grows, with a spring, into an orange capsule with the copy icon and title filling the
// panel from that edge. Only the expanded button takes the pointer (the window is
// transparent for input otherwise); the first press is reported, later ones are not. Always
// drawn in the light scheme. GUI thread.
class SelectedTextCopyButtonView final : public QWidget {
  Q_OBJECT
public:
  // `now` is the monotonic time the animation runs on; without it changes are immediate.
  SelectedTextCopyButtonView(SelectedTextCopyPlacement placement, const QString& title,
                             const QString& accessibleLabel, const QSizeF& buttonSize,
                             std::function<std::chrono::milliseconds()> now = {},
                             QWidget* parent = nullptr);

  // Shows another candidate's button: collapsed at once, its press not yet reported. One view
  // serves every candidate, so a mouse-up builds no widget.
  void present(SelectedTextCopyPlacement placement, const QString& title,
               const QString& accessibleLabel, const QSizeF& buttonSize);
  SelectedTextCopyPlacement placement() const { return placement_; }

  // Animated unless `animated` is false.
  void setExpanded(bool expanded, bool animated = true);
  bool isExpanded() const { return expanded_; }
  // 0 for the dot, 1 for the button (a spring may overshoot a little).
  double expansion() const;
  bool hasTriggeredAction() const { return triggered_; }

  // The first press on the expanded button.
  std::function<void()> onPrimaryMouseDown;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  void applyInputShape();

  SelectedTextCopyPlacement placement_;
  QString title_;
  QSizeF buttonSize_;
  std::function<std::chrono::milliseconds()> now_;
  AnimatedValue expansion_{0};
  QTimer* frames_ = nullptr;
  bool expanded_ = false;
  bool triggered_ = false;
};

} // namespace olvu
