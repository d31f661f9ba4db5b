#pragma once

#include "ui/animated_value.h"

#include <QObject>
#include <QStringList>

#include <chrono>
#include <memory>

namespace olvu {

class Clock;
class Timer;

// The search field's rotating placeholder: each message fades in, a highlight band sweeps
// once across it, a message wider than the field scrolls to its end at 42 points a second,
// it rests, fades out and the next one follows. The timeline runs on the clock; the drawn
// values are animated values the view reads at its paint time.
class SearchPromptCycler final : public QObject {
  Q_OBJECT
public:
  enum class Phase { Idle, FadingIn, Sweeping, Resting, Scrolling, FadingOut };

  static constexpr double kSweepStart = -0.38;
  static constexpr double kSweepEnd = 1.12;

  explicit SearchPromptCycler(Clock& clock, QObject* parent = nullptr);
  ~SearchPromptCycler() override;

  // Starts over with the first message (a new list, a new mode); an empty list shows nothing.
  void setMessages(const QStringList& messages);
  void stop();
  // The field's width; a change snaps a scrolled message back at once.
  void setContainerWidth(double width);
  // The natural width of the message on show.
  void setTextWidth(double width) { textWidth_ = width; }

  QString currentMessage() const;
  int currentIndex() const { return index_; }
  Phase phase() const { return phase_; }
  double opacity() const;
  double sweepProgress() const;
  double horizontalOffset() const;
  // Whether some value is moving, so the view needs frames.
  bool isAnimating() const;
  // How long a message that is `overflow` points too wide takes to scroll, in seconds.
  static double scrollDuration(double overflow);
  // The highlight band's width for a text `textWidth` wide.
  static double bandWidth(double textWidth);

Q_SIGNALS:
  // Something to draw changed outside a running animation, or one started.
  void changed();

private:
  void beginMessage();
  void after(std::chrono::milliseconds delay, void (SearchPromptCycler::*step)());
  void sweep();
  void scrollIfNeeded();
  void scroll();
  void fadeOut();
  void advance();
  std::chrono::milliseconds now() const;

  Clock& clock_;
  std::unique_ptr<Timer> timer_;
  void (SearchPromptCycler::*next_)() = nullptr;
  QStringList messages_;
  int index_ = 0;
  Phase phase_ = Phase::Idle;
  AnimatedValue opacity_{0};
  AnimatedValue sweep_{kSweepStart};
  AnimatedValue offset_{0};
  double containerWidth_ = 0;
  double textWidth_ = 0;
};

} // namespace olvu
