#pragma once

#include "platform/global_pointer_monitor.h"

#include <QSet>

#include <memory>

class QSocketNotifier;
struct _XCBKeySymbols;

namespace olvu {

class X11Connection;

// Button presses anywhere, from XInput2 raw events on the root window of a connection of our
// own (raw events reach every client that asks, whoever holds a grab). Only presses of the
// click buttons count; wheel steps (buttons 4 to 7) do not. With key reporting on, the same
// connection also reports raw key codes and every button press; with primary-button reporting
// on, presses and releases of button 1; with motion reporting on, that the pointer moved.
// Events are read without blocking.
class X11GlobalPointerMonitor final : public GlobalPointerMonitor {
  Q_OBJECT
public:
  explicit X11GlobalPointerMonitor(QObject* parent = nullptr);
  ~X11GlobalPointerMonitor() override;

  void setActive(bool active) override;
  bool isActive() const override { return active_; }
  void setKeyReportingActive(bool active) override;
  bool isKeyReportingActive() const override { return keysActive_; }
  void setPrimaryButtonReportingActive(bool active) override;
  bool isPrimaryButtonReportingActive() const override { return primaryActive_; }
  bool setMotionReportingActive(bool active) override;
  bool isMotionReportingActive() const override { return motionActive_; }
  // XInput2 2.0 or later is there, so presses and releases can be reported.
  bool isAvailable() const { return available_; }

private:
  void readEvents();
  void selectEvents();
  Qt::KeyboardModifiers heldModifiers();
  quint32 keysymOf(quint32 keyCode);
  static Qt::KeyboardModifiers commandModifierOf(quint32 keysym);

  std::unique_ptr<X11Connection> x11_;
  QSocketNotifier* notifier_ = nullptr;
  quint8 xinputOpcode_ = 0;
  bool available_ = false;
  bool active_ = false;
  bool keysActive_ = false;
  bool primaryActive_ = false;
  bool motionActive_ = false;
  _XCBKeySymbols* keySymbols_ = nullptr;
  QSet<quint32> commandKeysHeld_;
};

} // namespace olvu
