#pragma once

#include <QObject>
#include <QThread>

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
} // namespace detail

// Runs jobs one at a time, in the order they were posted, on a thread of its own that runs
// an event loop (so jobs may create timers there). Results go back to a receiver's thread
// (normally the GUI thread) and are dropped when the receiver is gone. Destroying the
// executor runs the jobs already posted, then stops the thread.
class SerialExecutor {
public:
  explicit SerialExecutor(const QString& name);
  ~SerialExecutor();
  SerialExecutor(const SerialExecutor&) = delete;
  SerialExecutor& operator=(const SerialExecutor&) = delete;

  void post(std::function<void()> job);
  // Runs `job` on the worker and waits for it, after every job posted before it. Must not be
  // called from the worker itself (it would wait for itself): such a call runs `job` inline.
  void runAndWait(const std::function<void()>& job);
  bool isCurrentThread() const { return QThread::currentThread() == thread_.get(); }
  // The object living on the worker thread (a context for connections and timers).
  QObject* context() const { return context_; }

  // Runs `work()` on the worker, then `apply(result)` (or `apply()` for void work) on the
  // receiver's thread, unless the receiver was destroyed meanwhile. Call it on a thread with
  // an event loop (the receiver's).
  template <typename Work, typename Apply>
  void submit(Work work, QObject* receiver, Apply apply) {
    using Result = std::invoke_result_t<Work>;
    auto* relay = new detail::ResultRelay;
    if constexpr (std::is_void_v<Result>) {
      QObject::connect(relay, &detail::ResultRelay::ready, receiver, std::move(apply),
                       Qt::QueuedConnection);
      post([work = std::move(work), relay]() mutable {
        work();
        Q_EMIT relay->ready();
        relay->deleteLater();
      });
    } else {
      auto slot = std::make_shared<std::optional<Result>>();
      QObject::connect(
          relay, &detail::ResultRelay::ready, receiver,
          [slot, apply = std::move(apply)]() mutable { apply(std::move(**slot)); },
          Qt::QueuedConnection);
      post([work = std::move(work), relay, slot]() mutable {
        slot->emplace(work());
        Q_EMIT relay->ready();
        relay->deleteLater();
      });
    }
  }

  // Blocks until every job posted so far has finished (tests, orderly shutdown).
  void waitForIdle();

private:
  std::unique_ptr<QThread> thread_;
  QObject* context_ = nullptr; // lives on thread_, deleted when it finishes
};

// Guards results of superseded requests: take a token when a request starts and apply its
// result only if the token is still current. Use on one thread (the receiver's).
class RequestToken {
public:
  quint64 next() { return ++current_; }
  bool isCurrent(quint64 token) const { return token == current_; }
  void invalidate() { ++current_; }

private:
  quint64 current_ = 0;
};

} // namespace olvu
