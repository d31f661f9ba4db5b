#pragma once

#include "foundation/serial_executor.h"

#include <QThreadPool>

#include <memory>
#include <optional>
#include <type_traits>

namespace olvu {

// Runs `work()` on the shared worker pool, then `apply(result)` on the
// receiver's thread, unless the receiver was destroyed meanwhile (the queued connection is
// dropped with it). For whole-file and whole-history work that must stay off the GUI thread.
template <typename Work, typename Apply>
void runDetached(Work work, QObject* receiver, Apply apply) {
  using Result = std::invoke_result_t<Work>;
  static_assert(!std::is_void_v<Result>, "detached work returns its result");
  auto* relay = new detail::ResultRelay;
  auto slot = std::make_shared<std::optional<Result>>();
  QObject::connect(
      relay, &detail::ResultRelay::ready, receiver,
      [slot, apply = std::move(apply)]() mutable { apply(std::move(**slot)); },
      Qt::QueuedConnection);
  QThreadPool::globalInstance()->start(
      [work = std::move(work), relay, slot]() mutable {
        slot->emplace(work());
        Q_EMIT relay->ready();
        relay->deleteLater();
      });
}

} // namespace olvu
