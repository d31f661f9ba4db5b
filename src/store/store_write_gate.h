#pragma once

#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>

namespace olvu {

// Keeps the GUI thread's store writers away from the store while an exclusive job runs.
//
// An exclusive job keeps a write transaction open on a connection of its own for a long time
// (a backup merge, a live switch of the store). SQLite lets one writer in at a time, so a
// GUI-thread write meanwhile would wait on the lock (up to the connection's busy timeout) and
// then fail, losing what it wrote (a capture). Instead, the job takes a `Hold` before it
// begins; while any hold lives, writers hand their write to `runOrDefer`, which keeps it, and
// once the last hold ends the kept writes run on the gate's thread in the order they came.
// Writers with a queue of their own (capture ingest) check `isHeld()` and resume on `opened()`.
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
  bool isHeld() const { return holds_ > 0; }

  // Runs `write` now when the gate is open and no kept write waits before it; else keeps it
  // and runs it once the gate opens, unless `receiver` (when given) is gone by then. True when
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
  void drain();

  int holds_ = 0;
  bool draining_ = false;
  std::deque<Deferred> deferred_;
};

} // namespace olvu
