#pragma once

#include <QWidget>

namespace olvu {

// A transparent strip that moves its borderless window when dragged: a press asks the window
// manager to move the window (`QWindow::startSystemMove`), which then follows the pointer
// until the button is released. It takes every press that reaches it, also the first one on
// an inactive window. GUI thread.
class QuickPasteWindowDragRegion final : public QWidget {
  Q_OBJECT
public:
  explicit QuickPasteWindowDragRegion(QWidget* parent = nullptr);

  // How many moves it asked for (tests: offscreen windows cannot be moved by the system).
  int moveRequests() const { return moveRequests_; }

protected:
  void mousePressEvent(QMouseEvent* event) override;

private:
  int moveRequests_ = 0;
};

} // namespace olvu
