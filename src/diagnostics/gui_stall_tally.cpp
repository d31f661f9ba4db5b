#include "diagnostics/gui_stall_tally.h"

#include <QEvent>
#include <QMetaEnum>

namespace olvu {
namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;

QString causeOf(const char* receiverClass, int eventType) {
  const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(eventType);
  return QString::fromLatin1(receiverClass ? receiverClass : "QObject") + QLatin1Char('/') +
         (type ? QString::fromLatin1(type) : QString::number(eventType));
}

} // namespace

void GuiStallTally::endSlice(std::chrono::nanoseconds at) {
  if (!sliceStart_) return;
  const std::chrono::nanoseconds length = at - *sliceStart_;
  if (length > longest_) {
    longest_ = length;
    longestClass_ = sliceClass_;
    longestType_ = sliceType_;
  }
  sliceStart_.reset();
}

void GuiStallTally::eventStarted(std::chrono::nanoseconds at, const char* receiverClass,
                                 int eventType) {
  endSlice(at);
  eventsSinceTick_ = true;
  sliceStart_ = at;
  sliceClass_ = receiverClass;
  sliceType_ = eventType;
}

void GuiStallTally::loopWaits(std::chrono::nanoseconds at) {
  endSlice(at);
}

std::optional<GuiStall> GuiStallTally::tick(std::chrono::nanoseconds at,
                                            std::chrono::milliseconds interval) {
  endSlice(at);
  std::optional<GuiStall> stall;
  if (lastTick_) {
    const milliseconds late = duration_cast<milliseconds>(at - *lastTick_) - interval;
    if (late >= kThreshold) {
      stall = GuiStall{late, QStringLiteral("outside-events"), milliseconds(0)};
      if (longestClass_ && longest_ * 2 >= late) {
        stall->cause = causeOf(longestClass_, longestType_);
        stall->causeDuration = duration_cast<milliseconds>(longest_);
      }
    }
  }
  lastTick_ = at;
  longest_ = std::chrono::nanoseconds(0);
  longestClass_ = nullptr;
  eventsSinceTick_ = false;
  return stall;
}

void GuiStallTally::resume(std::chrono::nanoseconds at) {
  lastTick_ = at;
  longest_ = std::chrono::nanoseconds(0);
  longestClass_ = nullptr;
}

} // namespace olvu
