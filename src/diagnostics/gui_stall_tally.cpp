#include "diagnostics/gui_stall_tally.h"

#include <QEvent>
#include <QMetaEnum>
#include <QObject>

namespace olvu {
namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;

QString causeOf(const QMetaObject* receiver, const char* owner, int eventType) {
  const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(eventType);
  QString cause = QString::fromLatin1(receiver->className());
  if (owner) cause += QLatin1Char('(') + QString::fromLatin1(owner) + QLatin1Char(')');
  return cause + QLatin1Char('/') + (type ? QString::fromLatin1(type) : QString::number(eventType));
}

} // namespace

void GuiStallTally::endSlice(std::chrono::nanoseconds at) {
  if (!sliceStart_) return;
  const std::chrono::nanoseconds length = at - *sliceStart_;
  if (length > longest_) {
    longest_ = length;
    longestReceiver_ = slice_;
  }
  sliceStart_.reset();
}

bool GuiStallTally::eventStarted(std::chrono::nanoseconds at, const QMetaObject* receiver,
                                 int eventType, const char* owner) {
  const bool resumes = !ticking_;
  if (resumes) resume(at);
  if (sleeping_) {
    sleeping_ = false;
    lastSleep_ = at - sleepStart_;
    shortSleepsInARow_ = *lastSleep_ * 3 < interval_ ? shortSleepsInARow_ + 1 : 0;
    lastAwake_ = at;
  }
  endSlice(at);
  eventsSinceTick_ = true;
  sliceStart_ = at;
  slice_ = Receiver{receiver ? receiver : &QObject::staticMetaObject, owner, eventType};
  return resumes;
}

GuiStallTally::BeforeSleep GuiStallTally::loopSleeps(std::chrono::nanoseconds at,
                                                     std::chrono::milliseconds interval) {
  endSlice(at);
  sleeping_ = true;
  sleepStart_ = at;
  interval_ = interval;
  BeforeSleep turn;
  if (ticking_ && lastTick_) {
    const std::chrono::nanoseconds sinceTick = at - *lastTick_;
    // Only a thread that wakes at a steady quick pace (an animation's frames) keeps its ticks:
    // its next wake comes before the tick is due. Any other may sleep past it: a tick would
    // wake it.
    turn.pause = shortSleepsInARow_ < kQuickWakesToKeepTicking;
    // A due tick comes first (a stretch that ran past it is reported); for a thread that
    // keeps ticking, so does one that would come due before its next wake.
    turn.tickNow = sinceTick >= interval || (!turn.pause && sinceTick + *lastSleep_ >= interval);
  }
  // Without a due tick no stall can have built up: the thread last showed it was free then.
  if (!turn.tickNow) awake(at);
  return turn;
}

std::optional<GuiStall> GuiStallTally::tick(std::chrono::nanoseconds at,
                                            std::chrono::milliseconds interval,
                                            std::chrono::microseconds cpu) {
  endSlice(at);
  std::optional<GuiStall> stall;
  if (lastAwake_ && ticking_) {
    // Late against a tick due an interval after the thread last showed it was free.
    const milliseconds late = duration_cast<milliseconds>(at - *lastAwake_) - interval;
    if (late >= kThreshold) {
      stall = GuiStall{late, QStringLiteral("outside-events"), milliseconds(0),
                       duration_cast<milliseconds>(cpu - lastTickCpu_)};
      if (longestReceiver_.metaObject && longest_ * 2 >= late) {
        stall->cause = causeOf(longestReceiver_.metaObject, longestReceiver_.owner,
                               longestReceiver_.eventType);
        stall->causeDuration = duration_cast<milliseconds>(longest_);
      }
    }
  }
  resume(at);
  lastTickCpu_ = cpu;
  eventsSinceTick_ = false;
  return stall;
}

void GuiStallTally::paused(std::chrono::microseconds cpu) {
  ticking_ = false;
  lastTickCpu_ = cpu;
}

void GuiStallTally::resume(std::chrono::nanoseconds at) {
  ticking_ = true;
  lastTick_ = at;
  awake(at);
}

void GuiStallTally::awake(std::chrono::nanoseconds at) {
  lastAwake_ = at;
  longest_ = std::chrono::nanoseconds(0);
  longestReceiver_ = {};
}

} // namespace olvu
