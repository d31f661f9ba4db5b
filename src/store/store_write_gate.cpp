/*
 * Counts live holds and, once the count falls to zero, drains the kept writes through zero-delay
 * timers. runNext takes one write from the front of the queue, runs it and calls scheduleNext,
 * which either sets the next timer or emits opened() when the queue is empty.
 */
#include "store/store_write_gate.h"

#include <QThread>
#include <QTimer>

namespace olvu {

StoreWriteGate::Hold::Hold(Hold&& other) noexcept
    : gate_(std::move(other.gate_)), active_(std::exchange(other.active_, false)) {}

StoreWriteGate::Hold& StoreWriteGate::Hold::operator=(Hold&& other) noexcept {
  if (this != &other) {
    release();
    gate_ = std::move(other.gate_);
    active_ = std::exchange(other.active_, false);
  }
  return *this;
}

StoreWriteGate::Hold::~Hold() {
  release();
}

void StoreWriteGate::Hold::release() {
  // Clearing the flag first means the destructor, running after an explicit release, cannot lower
  // the count a second time.
  if (!std::exchange(active_, false)) return;
  StoreWriteGate* gate = gate_.data();
  gate_.clear();
  if (!gate) return;
  if (QThread::currentThread() == gate->thread()) {
    gate->releaseOne();
    return;
  }
  // Kept writes run where their writers live.
  QMetaObject::invokeMethod(
      gate, [gate] { gate->releaseOne(); }, Qt::QueuedConnection);
}

StoreWriteGate::StoreWriteGate(QObject* parent) : QObject(parent) {}

StoreWriteGate::~StoreWriteGate() = default;

StoreWriteGate::Hold StoreWriteGate::hold() {
  ++holds_;
  return Hold(this);
}

bool StoreWriteGate::runOrDefer(QObject* receiver, std::function<void()> write) {
  if (!isHeld()) {
    write();
    return true;
  }
  // needsReceiver is recorded now because a null QPointer later cannot tell a destroyed receiver
  // from one never given.
  deferred_.push_back({receiver, receiver != nullptr, std::move(write)});
  return false;
}

void StoreWriteGate::releaseOne() {
  if (holds_ > 0 && --holds_ == 0) scheduleNext();
}

void StoreWriteGate::scheduleNext() {
  // nextScheduled_ allows one pending timer, so a hold taken and released while it waits starts no
  // second chain.
  if (holds_ > 0 || nextScheduled_) return;
  if (deferred_.empty()) {
    Q_EMIT opened();
    return;
  }
  nextScheduled_ = true;
  QTimer::singleShot(0, this, &StoreWriteGate::runNext);
}

void StoreWriteGate::runNext() {
  nextScheduled_ = false;
  // Nothing is rescheduled here: the release of that hold calls scheduleNext again.
  if (holds_ > 0 || deferred_.empty()) return; // a kept write took a new hold
  Deferred next = std::move(deferred_.front());
  deferred_.pop_front();
  if (next.receiver || !next.needsReceiver) {
    runningKept_ = true;
    next.write();
    runningKept_ = false;
  }
  scheduleNext();
}

} // namespace olvu
