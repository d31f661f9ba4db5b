#pragma once

#include "platform/global_pointer_monitor.h"

#include <QSet>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

#include <xcb/xcb.h>

class QSocketNotifier;
struct _XCBKeySymbols;

namespace olvu {

class X11Connection;
class X11PointerReader;
struct X11PointerRead;

// Button presses anywhere, from XInput2 raw events on the root window of a connection of our
// own (raw events reach every client that asks, whoever holds a grab). Only presses of the
// click buttons count; wheel steps (buttons 4 to 7) do not. With key reporting on, the same
// connection also reports raw key codes and every button press; with primary-button reporting
// on, presses and releases of button 1; with motion reporting on, that the pointer moved.
// Events are read without blocking, and so is the pointer: the positions that go with
// presses, and the modifiers with keys, are read on the same connection and reported once
// their answer comes, in the order of the events. While motion is reported, the pointer is
// also checked now and then (`PointerMotionCheck`), so a pointer moved without raw motion
// (warped, or placed by a remote-desktop server) is reported too; a report of motion comes
// once the position after it is known (`latestPointerPosition`).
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

  // The newest pointer position known, in Qt's global space, without waiting; a newer one
  // is asked for. None before the server first answered.
  std::optional<QPointF> latestPointerPosition();
  // The pointer position now, waiting `longest` at most for the server; else the newest known.
  std::optional<QPointF> pointerPositionWithin(std::chrono::milliseconds longest);

private:
  void readEvents();
  // Reads the events that have come (off the socket too when `fromSocket`) and reports them;
  // true when there were any.
  bool readQueuedEvents(bool fromSocket, bool& pressed, bool& moved);
  void readInputEvent(xcb_generic_event_t* event, bool& pressed, bool& moved);
  void readKey(quint32 code, bool press);
  // Reads events and answers at the next turn of the event loop.
  void readSoon();
  void judgeMotion(const X11PointerRead& read);
  void checkPointer();
  // The number of the request that selected them.
  quint32 selectEvents();
  static Qt::KeyboardModifiers modifiersOf(quint16 mask);
  quint32 keysymOf(quint32 keyCode);
  static Qt::KeyboardModifiers commandModifierOf(quint32 keysym);

  std::unique_ptr<X11Connection> x11_;
  std::unique_ptr<X11PointerReader> pointer_;
  QSocketNotifier* notifier_ = nullptr;
  bool readScheduled_ = false;
  // The checks of the pointer while motion is reported.
  QTimer motionCheck_;
  // The number of the last request handled before the newest raw motion.
  std::optional<quint32> rawMotionSequence_;
  // The number of the request that selected raw motion: a read before it cannot tell a move
  // without raw motion from one whose raw motion went unselected.
  quint32 motionSelectedSequence_ = 0;
  // The read before the newest, while motion is reported.
  std::optional<QPointF> lastRead_;
  quint32 lastReadSequence_ = 0;
  std::optional<std::chrono::milliseconds> unreportedMotionAt_;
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
