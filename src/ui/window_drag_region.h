#pragma once

#include <QWidget>

#include <functional>

class QWindow;

namespace olvu {

// A clear area by which the user moves a borderless window (the OCR result panel's header,
// the drawer): a press anywhere in it hands the drag to the window manager, which moves the
// window until the button is released. It takes every press that reaches it, its children's
// included, and the first click on an inactive window already drags. A region whose widget
// has no window yet does nothing.
class WindowDragRegion final : public QWidget {
  Q_OBJECT
public:
  // Starts the window manager's move of `window`; true when it took the drag. Tests replace
  // it, as a move needs a running window manager.
  using MoveStarter = std::function<bool(QWindow&)>;

  explicit WindowDragRegion(QWidget* parent = nullptr);

  void setMoveStarter(MoveStarter starter) { startMove_ = std::move(starter); }

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void childEvent(QChildEvent* event) override;

private:
  MoveStarter startMove_;
};

} // namespace olvu
