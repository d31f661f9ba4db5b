#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace olvu {

namespace detail {

// Carries one finished result to its receiver. Emitting from the worker reaches the receiver
// through a queued connection, which Qt drops safely when the receiver is destroyed.
class ResultRelay final : public QObject {
  Q_OBJECT
Q_SIGNALS:
  void ready();
};

// The job behind every submit: runs `work()` wherever it is run, then `apply(result)` (or
// `apply()` for void work) on the receiver's thread, unless the receiver was destroyed
// meanwhile. Made on the receiver's thread; a job dropped before it ran delivers nothing.
template <typename Work, typename Apply>
std::function<void()> deliveringJob(Work work, QObject* receiver, Apply apply) {
  using Result = std::invoke_result_t<Work&>;
  // deleteLater, whichever thread lets go of the job last: the relay lives on this thread.
  std::shared_ptr<ResultRelay> relay(new ResultRelay, [](ResultRelay* r) { r->deleteLater(); });
  if constexpr (std::is_void_v<Result>) {
    QObject::connect(relay.get(), &ResultRelay::ready, receiver, std::move(apply),
                     Qt::QueuedConnection);
    return [work = std::move(work), relay]() mutable {
      work();
      Q_EMIT relay->ready();
    };
  } else {
    auto slot = std::make_shared<std::optional<Result>>();
    QObject::connect(
        relay.get(), &ResultRelay::ready, receiver,
        [slot, apply = std::move(apply)]() mutable { apply(std::move(**slot)); },
        Qt::QueuedConnection);
    return [work = std::move(work), relay, slot]() mutable {
      slot->emplace(work());
      Q_EMIT relay->ready();
    };
  }
}

} // namespace detail

} // namespace olvu
