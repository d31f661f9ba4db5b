#include "diagnostics/gui_stall_watch.h"

#include "diagnostics/screenshot_diagnostics.h"
#include "foundation/thread_cpu_time.h"
#include "foundation/timer_owner.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

namespace olvu {

GuiStallWatch::GuiStallWatch(QObject* parent) : QObject(parent) {
  clock_.start();
  QCoreApplication::instance()->installEventFilter(this);
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread())) {
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { loopSleeps(); });
  }
  timer_.setInterval(kInterval);
  connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
  timer_.start();
  tally_.tick(now(), kInterval, threadCpuTime());
}

GuiStallWatch::~GuiStallWatch() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

// Runs for every event of the thread: pointers only, names are made when a stall is written.
bool GuiStallWatch::eventFilter(QObject* watched, QEvent* event) {
  // Only the GUI thread's events, and not the watch's own tick.
  if (watched == &timer_ || watched->thread() != thread()) return false;
  if (tally_.eventStarted(now(), watched->metaObject(), int(event->type()), timerOwner(watched)))
    timer_.start();
  return false;
}

void GuiStallWatch::loopSleeps() {
  const std::chrono::nanoseconds at = now();
  const GuiStallTally::BeforeSleep turn = tally_.loopSleeps(at, kInterval);
  if (!turn.tickNow && !turn.pause) return;
  const std::chrono::microseconds cpu = threadCpuTime();
  if (turn.tickNow) report(tally_.tick(at, kInterval, cpu));
  if (turn.pause) {
    timer_.stop();
    tally_.paused(cpu);
  } else {
    timer_.start(); // the next tick is due an interval from this one
  }
}

void GuiStallWatch::tick() {
  const std::chrono::microseconds cpu = threadCpuTime();
  report(tally_.tick(now(), kInterval, cpu));
  if (tally_.tickFoundThreadIdle()) {
    timer_.stop();
    tally_.paused(cpu);
  }
}

void GuiStallWatch::report(const std::optional<GuiStall>& stall) {
  if (!stall) return;
  ScreenshotDiagnostics::record(
      QStringLiteral("main-thread-stall"),
      {{QStringLiteral("durationMs"), QString::number(stall->duration.count())},
       {QStringLiteral("cause"), stall->cause},
       {QStringLiteral("causeMs"), QString::number(stall->causeDuration.count())},
       {QStringLiteral("cpuMs"), QString::number(stall->cpu.count())}});
}

} // namespace olvu
