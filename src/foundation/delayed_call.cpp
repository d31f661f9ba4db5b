/*
 * Runs an action once after a delay, with a done flag deciding between firing and cancelling:
 * whichever comes first wins and queues the object's deletion.
 */
#include "foundation/delayed_call.h"

namespace olvu {

DelayedCall::Handle DelayedCall::schedule(Clock& clock, QObject* receiver,
                                          std::chrono::milliseconds delay,
                                          std::function<void()> action) {
  if (!receiver) return Handle();
  auto* call = new DelayedCall(clock, receiver, std::move(action));
  call->timer_->start(delay);
  return Handle(call);
}

DelayedCall::DelayedCall(Clock& clock, QObject* receiver, std::function<void()> action)
    : QObject(receiver), action_(std::move(action)),
      timer_(clock.createTimer(Timer::Mode::SingleShot, [this] { fire(); })) {}

DelayedCall::~DelayedCall() = default;

void DelayedCall::fire() {
  if (done_) return;
  done_ = true;
  // The action moves to a local because running it may destroy the receiver, and this child object
  // with it; no member is touched after the call.
  std::function<void()> action = std::move(action_);
  deleteLater();
  action();
}

void DelayedCall::cancel() {
  if (done_) return;
  done_ = true;
  timer_->stop();
  action_ = nullptr;
  deleteLater();
}

void DelayedCall::Handle::cancel() {
  if (call_) call_->cancel();
  call_.clear();
}

bool DelayedCall::Handle::isPending() const {
  return call_ && !call_->done_;
}

} // namespace olvu
