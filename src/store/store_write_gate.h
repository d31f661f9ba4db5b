#pragma once

#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>
#include <optional>

namespace olvu {
namespace persistence {
class ModelContext;
}

// Keeps the GUI thread's store writers away from the store while an exclusive job runs.
//
// An exclusive job keeps a write transaction open on a connection of its own for a long time
// (a backup merge, a live switch of the store). SQLite lets one writer in at a time, so a
// GUI-thread write meanwhile would wait on the lock (up to the connection's busy timeout) and
// then fail, losing what it wrote (a capture). Instead, the job takes a `Hold` before it
// begins; while any hold lives, writers hand their write to `runOrDefer`, which keeps it. Once
// the last hold ends the kept writes run on the gate's thread in the order they came, one per
// event-loop turn (a minute's worth of captures written at once would freeze the GUI), and
// writes arriving meanwhile queue behind them. Writers with a queue of their own (capture
// ingest) check `isHeld()` and resume on `opened()`.
//
// Usage, for the job:
//   auto hold = std::make_shared<StoreWriteGate::Hold>(gate.hold());
//   worker.submit([...] { /* the long transaction */ }, receiver,
//                 [hold](auto result) { hold->release(); /* refreshes */ });
// and for a writer:
//   gate.runOrDefer(this, [this, value] { writeRow(value); });
//
// Lives on the GUI thread; `hold`, `runOrDefer` and `isHeld` are called there. A hold may end
// on any thread (a job dropped on its worker): the gate then opens on its own thread.
class StoreWriteGate final : public QObject {
  Q_OBJECT
public:
  // One exclusive job's claim on the store: the gate stays held until it is released or
  // destroyed. Moves, never copies; an empty (default or moved-from) hold holds nothing.
  class Hold {
  public:
    Hold() = default;
    Hold(Hold&& other) noexcept;
    Hold& operator=(Hold&& other) noexcept;
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold();
    // Ends the claim now; a second call does nothing.
    void release();
    bool isActive() const { return active_; }

  private:
    friend class StoreWriteGate;
    explicit Hold(StoreWriteGate* gate) : gate_(gate), active_(true) {}
    QPointer<StoreWriteGate> gate_;
    bool active_ = false;
  };

  explicit StoreWriteGate(QObject* parent = nullptr);
  ~StoreWriteGate() override;

  [[nodiscard]] Hold hold();
  // A hold lives, or kept writes still wait their turn: writers must not write now. A kept
  // write that is running may (what it writes in turn is written at once).
  bool isHeld() const { return holds_ > 0 || (!deferred_.empty() && !runningKept_); }

  // Runs `write` now when the gate is open; else keeps it and runs it after the writes kept
  // before it once the gate opens, unless `receiver` (when given) is gone by then. True when
  // it ran now.
  bool runOrDefer(QObject* receiver, std::function<void()> write);

Q_SIGNALS:
  // The last hold ended and every kept write has run.
  void opened();

private:
  struct Deferred {
    QPointer<QObject> receiver;
    bool needsReceiver = false;
    std::function<void()> write;
  };
  void releaseOne();
  void scheduleNext();
  void runNext();

  int holds_ = 0;
  bool nextScheduled_ = false;
  bool runningKept_ = false;
  std::deque<Deferred> deferred_;
};

// For a writer that goes on at once when it may: keeps `write` (as `runOrDefer` does) and
// returns true while `gate` is held; returns false without running it when the gate is open or
// there is none (stores no exclusive job takes, tests), so the caller writes now:
//   if (deferWhileHeld(gate, this, [this] { prune(); })) return;
inline bool deferWhileHeld(StoreWriteGate* gate, QObject* receiver, std::function<void()> write) {
  if (!gate || !gate->isHeld()) return false;
  gate->runOrDefer(receiver, std::move(write));
  return true;
}

// A GUI-thread write to the store: its changes on the main context and the save; false when
// the save failed (the context is rolled back then).
using StoreWrite = std::function<bool(persistence::ModelContext& context)>;
// Runs a write on the main context now and returns its result, or, while the gate is held,
// keeps it and returns nothing: a kept write later runs on the main context of that moment
// (a live switch may have replaced the store), so it captures values and ids, never rows or
// contexts. The caller shows its change meanwhile as though it were stored.
using StoreWriteRunner = std::function<std::optional<bool>(StoreWrite write)>;

} // namespace olvu
