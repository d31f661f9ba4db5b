#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

namespace olvu {

// A top-level widget's key entry point: key downs and ups reach `route` when they reach the
// native window, before the focused widget sees them. True from the route consumes the key.
// Creates the native window if it does not exist yet, and follows the widget to the next one
// when that window was given up and made again; owned by the widget.
class WindowKeyEntry final : public QObject {
public:
  using Route = std::function<bool(QKeyEvent&)>;
  WindowKeyEntry(QWidget& window, Route route);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void watchNativeWindow();

  QWidget& window_;
  Route route_;
};

} // namespace olvu
