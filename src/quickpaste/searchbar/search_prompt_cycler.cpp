/*
 * Cycles prompt messages through fade-in, light sweep, optional scroll, rest and fade-out. Each
 * step starts its animations, sets the phase and schedules its successor through after(), so one
 * single-shot timer and one pending step drive the whole loop. The animated values are computed
 * from the clock when read, and changed() tells the view to look again. A message that needs no
 * scrolling takes 220 + 1020 + 2000 + 220 = 3460 ms.
 */
#include "quickpaste/searchbar/search_prompt_cycler.h"

#include "foundation/clock.h"

#include <algorithm>
#include <cmath>

namespace olvu {

using namespace std::chrono_literals;

namespace {

std::chrono::milliseconds seconds(double s) {
  return std::chrono::milliseconds(std::lround(s * 1000));
}

} // namespace

SearchPromptCycler::SearchPromptCycler(Clock& clock, QObject* parent)
    : QObject(parent), clock_(clock), timer_(clock.createTimer(Timer::Mode::SingleShot, [this] {
        // The pending step is cleared before it runs, because the step stores its successor in the
        // same field; clearing afterwards would end the cycle.
        if (auto step = std::exchange(next_, nullptr)) (this->*step)();
      })) {}

SearchPromptCycler::~SearchPromptCycler() = default;

std::chrono::milliseconds SearchPromptCycler::now() const {
  return clock_.monotonic();
}

void SearchPromptCycler::setMessages(const QStringList& messages) {
  // Drops the step pending for the old list, so that it cannot act on the new one.
  stop();
  messages_ = messages;
  index_ = 0;
  offset_.set(0);
  sweep_.set(kSweepStart);
  if (!messages_.isEmpty()) beginMessage();
  Q_EMIT changed();
}

void SearchPromptCycler::stop() {
  timer_->stop();
  next_ = nullptr;
  phase_ = Phase::Idle;
}

void SearchPromptCycler::setContainerWidth(double width) {
  if (width == containerWidth_) return;
  // The first measured width leaves the offset alone. Any later change puts the text back at its
  // start, even in mid-scroll, while the pending step keeps its time.
  const bool firstMeasure = containerWidth_ == 0;
  containerWidth_ = width;
  if (!firstMeasure) {
    offset_.set(0);
    Q_EMIT changed();
  }
}

QString SearchPromptCycler::currentMessage() const {
  if (messages_.isEmpty()) return {};
  return index_ < messages_.size() ? messages_[index_] : messages_.first();
}

double SearchPromptCycler::opacity() const {
  return opacity_.valueAt(now());
}
double SearchPromptCycler::sweepProgress() const {
  return sweep_.valueAt(now());
}
double SearchPromptCycler::horizontalOffset() const {
  return offset_.valueAt(now());
}

bool SearchPromptCycler::isAnimating() const {
  const auto t = now();
  return opacity_.isRunning(t) || sweep_.isRunning(t) || offset_.isRunning(t);
}

double SearchPromptCycler::scrollDuration(double overflow) {
  // Aims at 42 units per second within limits: an overflow of 84 takes 2 s, 20 is slowed to 1.15 s
  // and 300 is hurried to 4.8 s.
  return std::clamp(overflow / 42.0, 1.15, 4.8);
}

double SearchPromptCycler::bandWidth(double textWidth) {
  // Two fifths of the text but at least 56: text 200 wide gives 80, text 100 wide gives 56.
  return textWidth <= 1 ? 56.0 : std::max(0.4 * textWidth, 56.0);
}

void SearchPromptCycler::after(std::chrono::milliseconds delay,
                               void (SearchPromptCycler::*step)()) {
  next_ = step;
  timer_->start(delay);
  Q_EMIT changed();
}

void SearchPromptCycler::beginMessage() {
  offset_.set(0);
  sweep_.set(kSweepStart);
  opacity_.animate(1, Easing::easeOut(0.28), now());
  phase_ = Phase::FadingIn;
  // The sweep begins 60 ms before the 0.28 s fade-in has ended, so the two overlap slightly.
  after(220ms, &SearchPromptCycler::sweep);
}

void SearchPromptCycler::sweep() {
  sweep_.animate(kSweepEnd, Easing::linear(1.02), now());
  phase_ = Phase::Sweeping;
  after(1020ms, &SearchPromptCycler::scrollIfNeeded);
}

void SearchPromptCycler::scrollIfNeeded() {
  const double overflow = std::max(textWidth_ - containerWidth_, 0.0);
  phase_ = Phase::Resting;
  // An overflow of up to 1 counts as fitting, so rounding differences do not set the text in
  // motion.
  if (overflow <= 1)
    after(2000ms, &SearchPromptCycler::fadeOut);
  else
    after(320ms, &SearchPromptCycler::scroll);
}

void SearchPromptCycler::scroll() {
  // Measured again because either width may have changed during the 320 ms pause.
  const double overflow = std::max(textWidth_ - containerWidth_, 0.0);
  const double d = scrollDuration(overflow);
  offset_.animate(-overflow, Easing::linear(d), now());
  phase_ = Phase::Scrolling;
  // The delay covers the scroll itself plus 2 s of rest with the end of the text in view.
  after(seconds(d) + 2000ms, &SearchPromptCycler::fadeOut);
}

void SearchPromptCycler::fadeOut() {
  opacity_.animate(0, Easing::easeOut(0.22), now());
  phase_ = Phase::FadingOut;
  after(220ms, &SearchPromptCycler::advance);
}

void SearchPromptCycler::advance() {
  // The modulo needs a non-empty list, which holds because setMessages() starts the cycle only
  // with messages and stops it before replacing them. A single message follows itself.
  index_ = (index_ + 1) % int(messages_.size());
  sweep_.set(kSweepStart);
  beginMessage();
}

} // namespace olvu
