#pragma once

#include "foundation/clock.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

namespace olvu {

// A cancellable single-shot call through a Clock. The call is a child of its receiver, so it
// is dropped when the receiver is destroyed; it deletes itself after running or when
// cancelled. Use it on the receiver's thread.
class DelayedCall final : public QObject {
  Q_OBJECT
public:
  // Handle to a scheduled call; empty once the call ran, was cancelled or was dropped.
  class Handle {
  public:
    Handle() = default;
    explicit Handle(DelayedCall* call) : call_(call) {}
    void cancel();
    bool isPending() const;

  private:
    QPointer<DelayedCall> call_;
  };

  static Handle schedule(Clock& clock, QObject* receiver, std::chrono::milliseconds delay,
                         std::function<void()> action);

  ~DelayedCall() override;

private:
  DelayedCall(Clock& clock, QObject* receiver, std::function<void()> action);
  void fire();
  void cancel();

  std::function<void()> action_;
  std::unique_ptr<Timer> timer_;
  bool done_ = false;
};

} // namespace olvu
