#pragma once

#include <QObject>
#include <QPointF>

namespace olvu {

// Mouse-button presses anywhere on the desktop, for dismissing floating panels when the user
// clicks elsewhere. Only the fact of a press and the pointer position are reported: no keys,
// no motion, nothing is recorded.
class GlobalPointerMonitor : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;

  // Presses are reported only while active, so an idle panel costs nothing.
  virtual void setActive(bool active) = 0;
  virtual bool isActive() const = 0;

Q_SIGNALS:
  // The pointer position in Qt's global (top-left) space at the press.
  void buttonPressed(QPointF globalPosition);
};

} // namespace olvu
