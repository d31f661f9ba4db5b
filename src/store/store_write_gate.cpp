#include "store/store_write_gate.h"

#include <QThread>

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
  if (holds_ == 0 && !draining_ && deferred_.empty()) {
    write();
    return true;
  }
  deferred_.push_back({receiver, receiver != nullptr, std::move(write)});
  return false;
}

void StoreWriteGate::releaseOne() {
  if (holds_ > 0 && --holds_ == 0) drain();
}

void StoreWriteGate::drain() {
  if (draining_) return; // a kept write ended a hold it took: the running drain goes on
  draining_ = true;
  // A kept write may take a new hold: the rest wait for that one to end.
  while (holds_ == 0 && !deferred_.empty()) {
    Deferred next = std::move(deferred_.front());
    deferred_.pop_front();
    if (next.receiver || !next.needsReceiver) next.write();
  }
  draining_ = false;
  if (holds_ == 0) Q_EMIT opened();
}

} // namespace olvu
