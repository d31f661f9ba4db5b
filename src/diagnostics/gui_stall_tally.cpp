#include "diagnostics/gui_stall_tally.h"

#include <QEvent>
#include <QMetaEnum>

namespace olvu {
namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;

QString causeOf(const char* receiverClass, const char* owner, int eventType) {
  const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(eventType);
  QString cause = QString::fromLatin1(receiverClass ? receiverClass : "QObject");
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

void GuiStallTally::eventStarted(std::chrono::nanoseconds at, const char* receiverClass,
                                 int eventType, const char* owner) {
  endSlice(at);
  eventsSinceTick_ = true;
  sliceStart_ = at;
  slice_ = Receiver{receiverClass ? receiverClass : "QObject", owner, eventType};
}

void GuiStallTally::loopWaits(std::chrono::nanoseconds at) {
  endSlice(at);
}

std::optional<GuiStall> GuiStallTally::tick(std::chrono::nanoseconds at,
                                            std::chrono::milliseconds interval,
                                            std::chrono::microseconds cpu) {
  endSlice(at);
  std::optional<GuiStall> stall;
  if (lastTick_) {
    const milliseconds late = duration_cast<milliseconds>(at - *lastTick_) - interval;
    if (late >= kThreshold) {
      stall = GuiStall{late, QStringLiteral("outside-events"), milliseconds(0),
                       duration_cast<milliseconds>(cpu - lastTickCpu_)};
      if (longestReceiver_.className && longest_ * 2 >= late) {
        stall->cause =
            causeOf(longestReceiver_.className, longestReceiver_.owner, longestReceiver_.eventType);
        stall->causeDuration = duration_cast<milliseconds>(longest_);
      }
    }
  }
  resume(at, cpu);
  eventsSinceTick_ = false;
  return stall;
}

void GuiStallTally::resume(std::chrono::nanoseconds at, std::chrono::microseconds cpu) {
  lastTick_ = at;
  lastTickCpu_ = cpu;
  longest_ = std::chrono::nanoseconds(0);
  longestReceiver_ = {};
}

} // namespace olvu
