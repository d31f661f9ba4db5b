#pragma once

#include <QTimer>

#include <typeinfo>

namespace olvu {

// Who started a timer, for the reports of what held a thread. The names live as long as the
// process.

// The function a callback was written in, from its type ("olvu::Pet::startTimers" for a
// lambda made there); the type's own name for anything else. Any thread.
const char* callbackOwner(const std::type_info& callback);

// A QTimer that knows its owner: clocks make their timers of this kind.
class OwnedTimer final : public QTimer {
public:
  explicit OwnedTimer(const char* owner) : owner_(owner) {}
  const char* owner() const { return owner_; }

private:
  const char* owner_;
};

// The owner of a QTimer: an `OwnedTimer`'s, or the class of the timer's parent; null for
// anything else, or when unknown.
const char* timerOwner(const QObject* object);

} // namespace olvu
