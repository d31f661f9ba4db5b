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
  // Press reporting for several panels on the one connection (the launcher over the
  // QuickPaste panel, say): on while any of them holds it, so one panel going away leaves the
  // other still told of clicks elsewhere. Each hold is given back once.
  void holdPressReporting() {
    if (pressReportingHolds_++ == 0) setActive(true);
  }
  void releasePressReporting() {
    if (pressReportingHolds_ > 0 && --pressReportingHolds_ == 0) setActive(false);
  }
  // Raw key presses and releases and every button press (wheel steps too), wherever the
  // focus is, on the same connection; reported only while on. Key codes and the modifiers
  // held are all that is told: never text, and nothing is recorded.
  virtual void setKeyReportingActive(bool active) = 0;
  virtual bool isKeyReportingActive() const = 0;
  // Key reporting for several panels on the one connection: on while any of them holds it.
  // Each hold is given back once.
  void holdKeyReporting() {
    if (keyReportingHolds_++ == 0) setKeyReportingActive(true);
  }
  void releaseKeyReporting() {
    if (keyReportingHolds_ > 0 && --keyReportingHolds_ == 0) setKeyReportingActive(false);
  }
  // Presses and releases of the primary button (button 1) wherever the pointer is, with the
  // pointer position; reported only while on, for watchers of pointer selections.
  virtual void setPrimaryButtonReportingActive(bool active) = 0;
  virtual bool isPrimaryButtonReportingActive() const = 0;
  // Pointer motion anywhere, told without its position, only while on: a watcher that would
  // otherwise ask for the pointer many times a second can sleep until it moves. Returns
  // whether motion can be told here at all (if not, nothing is ever reported).
  virtual bool setMotionReportingActive(bool active) = 0;
  virtual bool isMotionReportingActive() const = 0;
  // Motion reporting for several watchers (the follow dot, the pet): on while any of them
  // holds it. False, with no hold taken, where motion cannot be told. Each hold is given back
  // once.
  bool holdMotionReporting() {
    if (motionReportingHolds_ == 0 && !setMotionReportingActive(true)) {
      setMotionReportingActive(false);
      return false;
    }
    ++motionReportingHolds_;
    return true;
  }
  void releaseMotionReporting() {
    if (motionReportingHolds_ > 0 && --motionReportingHolds_ == 0) setMotionReportingActive(false);
  }

Q_SIGNALS:
  // The pointer position in Qt's global (top-left) space at the press.
  void buttonPressed(QPointF globalPosition);
  // With key reporting on: an X key code and the modifiers held besides it.
  void rawKeyPressed(quint32 keyCode, Qt::KeyboardModifiers modifiers);
  void rawKeyReleased(quint32 keyCode, Qt::KeyboardModifiers modifiers);
  void rawButtonPressed();
  // With primary-button reporting on: the pointer position in Qt's global space.
  void primaryButtonPressed(QPointF globalPosition);
  void primaryButtonReleased(QPointF globalPosition);
  // With motion reporting on: the pointer moved (once for the motion read at one time), by
  // an input device or otherwise (warped by a program, placed by a remote-desktop server).
  void pointerMoved();
  // With key reporting on: a press that types (platform/typing_key_class.h). Nothing about
  // the key itself is told.
  void typingKeyPressed();

private:
  int pressReportingHolds_ = 0;
  int keyReportingHolds_ = 0;
  int motionReportingHolds_ = 0;
};

} // namespace olvu
