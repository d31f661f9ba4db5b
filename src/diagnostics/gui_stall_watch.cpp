#include "diagnostics/gui_stall_watch.h"

#include "diagnostics/screenshot_diagnostics.h"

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
  tally_.tick(now(), kInterval);
}

GuiStallWatch::~GuiStallWatch() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool GuiStallWatch::eventFilter(QObject* watched, QEvent* event) {
  // Only the GUI thread's events, and not the watch's own tick.
  if (watched == &timer_ || watched->thread() != thread()) return false;
  const std::chrono::nanoseconds at = now();
  if (!timer_.isActive()) {
    tally_.resume(at);
    timer_.start();
  }
  tally_.eventStarted(at, watched->metaObject()->className(), int(event->type()));
  return false;
}

void GuiStallWatch::tick() {
  const bool idle = !tally_.sawEventsSinceTick();
  const std::optional<GuiStall> stall = tally_.tick(now(), kInterval);
  if (idle) timer_.stop();
  if (!stall) return;
  ScreenshotDiagnostics::record(
      QStringLiteral("main-thread-stall"),
      {{QStringLiteral("durationMs"), QString::number(stall->duration.count())},
       {QStringLiteral("cause"), stall->cause},
       {QStringLiteral("causeMs"), QString::number(stall->causeDuration.count())}});
}

} // namespace olvu
