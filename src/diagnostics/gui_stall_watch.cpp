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
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
      const std::chrono::nanoseconds at = now();
      tally_.loopWaits(at);
      // Asleep the thread cannot stall: a tick would only wake it. The next event resumes.
      if (timer_.isActive() && tally_.mayPause(at, kInterval)) timer_.stop();
    });
  }
  timer_.setInterval(kInterval);
  connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
  timer_.start();
  tally_.tick(now(), kInterval, threadCpuTime());
}

GuiStallWatch::~GuiStallWatch() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool GuiStallWatch::eventFilter(QObject* watched, QEvent* event) {
  // Only the GUI thread's events, and not the watch's own tick.
  if (watched == &timer_ || watched->thread() != thread()) return false;
  const std::chrono::nanoseconds at = now();
  if (!timer_.isActive()) {
    tally_.resume(at, threadCpuTime());
    timer_.start();
  }
  tally_.eventStarted(at, watched->metaObject()->className(), int(event->type()),
                      timerOwner(watched));
  return false;
}

void GuiStallWatch::tick() {
  const bool idle = !tally_.sawEventsSinceTick();
  const std::optional<GuiStall> stall = tally_.tick(now(), kInterval, threadCpuTime());
  if (idle) timer_.stop();
  if (!stall) return;
  ScreenshotDiagnostics::record(
      QStringLiteral("main-thread-stall"),
      {{QStringLiteral("durationMs"), QString::number(stall->duration.count())},
       {QStringLiteral("cause"), stall->cause},
       {QStringLiteral("causeMs"), QString::number(stall->causeDuration.count())},
       {QStringLiteral("cpuMs"), QString::number(stall->cpu.count())}});
}

} // namespace olvu
