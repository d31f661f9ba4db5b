/*
 * Drives a StoreWriteGate through scripted steps and checks which writes have run after each one.
 * Writes passed to runOrDefer append to a log; while a hold is alive they must wait, and once the
 * last hold ends they run from the event loop in the order they were made. Two separate tests
 * cover a hold that changes owner and one that is released on another thread. Because kept writes
 * need the event loop, the tests turn it before they look at the log or expect the gate to be
 * open.
 */
#include "store/store_write_gate.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

namespace olvu::test {
namespace {

// Each step acts on the gate, then lets the event loop turn; `expected` is the log of writes
// that ran so far.
enum class Op { Hold, Release, ReleaseThenWrite, Write, WriteAgain, WriteTakingHold, DropReceiver };
struct Step {
  Op op;
  const char* name; // the write's name, or the hold's slot ("a", "b")
  const char* expected;
};

// openedSignals is the total over the whole case. A gate that was never held expects 0, and two
// overlapping holds expect 1, since the first release leaves the gate held.
struct Case {
  const char* title;
  std::vector<Step> steps;
  int openedSignals;
};

const Case kCases[] = {
    {"open gate writes at once", {{Op::Write, "w1", "w1"}, {Op::Write, "w2", "w1 w2"}}, 0},
    {"held writes wait and run in order after the hold",
     {{Op::Write, "w1", "w1"},
      {Op::Hold, "a", "w1"},
      {Op::Write, "w2", "w1"},
      {Op::Write, "w3", "w1"},
      {Op::Release, "a", "w1 w2 w3"},
      {Op::Write, "w4", "w1 w2 w3 w4"}},
     1},
    {"two holds: writes wait for the last one",
     {{Op::Hold, "a", ""},
      {Op::Hold, "b", ""},
      {Op::Write, "w1", ""},
      {Op::Release, "a", ""},
      {Op::Write, "w2", ""},
      {Op::Release, "b", "w1 w2"}},
     1},
    {"a write made before the kept ones had their turn goes after them",
     {{Op::Hold, "a", ""},
      {Op::Write, "w1", ""},
      {Op::Write, "w2", ""},
      {Op::ReleaseThenWrite, "a", "w1 w2 late"}},
     1},
    {"a second release of the same hold does nothing",
     {{Op::Hold, "a", ""},
      {Op::Hold, "b", ""},
      {Op::Release, "a", ""},
      {Op::Release, "a", ""},
      {Op::Write, "w1", ""},
      {Op::Release, "b", "w1"}},
     1},
    {"a write whose receiver went is dropped, the others run",
     {{Op::Hold, "a", ""},
      {Op::Write, "w1", ""},
      {Op::DropReceiver, "w1", ""},
      {Op::Write, "w2", ""},
      {Op::Release, "a", "w2"}},
     1},
    {"a kept write that writes again (a writer checking the gate itself) writes at once",
     {{Op::Hold, "a", ""},
      {Op::WriteAgain, "w1", ""},
      {Op::Write, "w2", ""},
      {Op::Release, "a", "w1 w1-again w2"}},
     1},
    {"a kept write that takes a hold keeps the rest waiting",
     {{Op::Hold, "a", ""},
      {Op::WriteTakingHold, "w1", ""},
      {Op::Write, "w2", ""},
      {Op::Release, "a", "w1"},
      {Op::Write, "w3", "w1"},
      {Op::Release, "b", "w1 w2 w3"}},
     1},
};

// Kept writes run one per turn: enough turns for every case.
void turnEventLoop() {
  // Must exceed the longest queue of kept writes in the table. The late-write case needs three
  // turns for w1, w2 and late; a longer backlog than 20 would need a higher count.
  for (int n = 0; n < 20; ++n)
    QCoreApplication::processEvents();
}

class StoreWriteGateTest : public ::testing::TestWithParam<Case> {};

TEST_P(StoreWriteGateTest, KeepsWritesWhileHeldAndRunsThemInOrder) {
  const Case& c = GetParam();
  StoreWriteGate gate;
  int opened = 0;
  QObject::connect(&gate, &StoreWriteGate::opened, [&] { ++opened; });
  QStringList log;
  // Declared after the gate, so holds still in the map are destroyed before the gate they refer
  // to.
  std::map<QString, StoreWriteGate::Hold> holds;
  std::map<QString, std::unique_ptr<QObject>> receivers;
  for (const Step& step : c.steps) {
    const QString name = QString::fromUtf8(step.name);
    switch (step.op) {
    case Op::Hold:
      holds[name] = gate.hold();
      break;
    case Op::Release:
      holds[name].release();
      break;
    case Op::ReleaseThenWrite:
      holds[name].release();
      // The event loop has not turned since the release, so w1 and w2 are still queued and the
      // gate must still count as held. Running the late write at once would log it ahead of them.
      EXPECT_TRUE(gate.isHeld()) << c.title << ": kept writes still wait their turn";
      gate.runOrDefer(nullptr, [&log] { log << "late"; });
      break;
    case Op::Write:
      // The map keeps the receiver alive after this step, so a deferred write can still run;
      // DropReceiver ends that life early.
      receivers[name] = std::make_unique<QObject>();
      gate.runOrDefer(receivers[name].get(), [&log, name] { log << name; });
      break;
    case Op::WriteAgain:
      receivers[name] = std::make_unique<QObject>();
      gate.runOrDefer(receivers[name].get(), [&, name] {
        log << name;
        // From inside a kept write the gate reads as open even though w2 is still queued, so the
        // nested write runs at once and the log becomes "w1 w1-again w2".
        EXPECT_FALSE(gate.isHeld());
        gate.runOrDefer(nullptr, [&log, name] { log << name + "-again"; });
      });
      break;
    case Op::WriteTakingHold:
      receivers[name] = std::make_unique<QObject>();
      gate.runOrDefer(receivers[name].get(), [&, name] {
        log << name;
        // The new hold goes into slot "b", so a later Release step can end it. Until then w2 stays
        // queued and w3 joins behind it.
        holds[QStringLiteral("b")] = gate.hold();
      });
      break;
    case Op::DropReceiver:
      receivers.erase(name);
      break;
    }
    turnEventLoop();
    EXPECT_EQ(log.join(u' '), QString::fromUtf8(step.expected))
        << c.title << ", after " << step.name;
  }
  // In the case where w1 takes a hold, releasing "a" must not emit the signal, because the gate is
  // held again before the queue is empty; the one emission follows the release of "b".
  EXPECT_EQ(opened, c.openedSignals) << c.title;
  EXPECT_FALSE(gate.isHeld()) << c.title;
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreWriteGateTest, ::testing::ValuesIn(kCases));

TEST(StoreWriteGate, MovedHoldKeepsTheGateHeldUntilItsNewOwnerEnds) {
  StoreWriteGate gate;
  std::optional<StoreWriteGate::Hold> owner;
  {
    StoreWriteGate::Hold first = gate.hold();
    // After the move, the end of the scope destroys just the emptied `first`, which must not
    // release the gate.
    owner.emplace(std::move(first));
  }
  EXPECT_TRUE(gate.isHeld());
  // A false result means the write was kept rather than run.
  EXPECT_FALSE(gate.runOrDefer(nullptr, [] {}));
  owner.reset();
  turnEventLoop();
  EXPECT_FALSE(gate.isHeld());
}

TEST(StoreWriteGate, HoldEndedOnAnotherThreadOpensOnTheGateThread) {
  StoreWriteGate gate;
  StoreWriteGate::Hold hold = gate.hold();
  std::thread::id ranOn;
  gate.runOrDefer(nullptr, [&] { ranOn = std::this_thread::get_id(); });
  std::thread worker([h = std::move(hold)]() mutable { h.release(); });
  // Joining first guarantees the release has been made before the event loop turns on this thread.
  worker.join();
  turnEventLoop();
  EXPECT_FALSE(gate.isHeld());
  // Also proves that the write ran: a default-constructed thread id equals no running thread's id.
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

} // namespace
} // namespace olvu::test
