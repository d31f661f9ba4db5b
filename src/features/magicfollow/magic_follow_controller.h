#pragma once

#include "features/magicfollow/magic_follow_policy.h"
#include "foundation/clock.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace olvu {

class GlobalPointerMonitor;
class MagicFollowButtonView;
class PanelWindowSystem;
class Screens;

// The magic-follow dot: shown after a copy just below and right of the pointer, it trails
// the pointer 60 times a second; held within 38 pt for half a second it grows into a paste
// button whose first click hides it and pastes. With a motion source, the trailing sleeps
// while the pointer rests and nothing on the dot is left to move or time, and wakes when the
// pointer moves: a dot at rest asks the display server nothing. It goes when its time is used up
// (the time stops while the pointer rests on the button), when a newer copy replaces it, or when it
// is switched off. Its window never takes the focus, so the application in front stays the paste
// target. GUI thread.
class MagicFollowController final : public QObject {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds kTick{16}; // 1/60 s

  MagicFollowController(Screens& screens, PanelWindowSystem& windows, Clock& clock,
                        std::function<QString(const QString&)> localized = {},
                        QObject* parent = nullptr);
  ~MagicFollowController() override;

  // A new dot for `duration`, replacing any; `onPaste` runs at most once, after the dot hid,
  // when the expanded button is clicked.
  void show(MagicFollowDuration duration, std::function<void()> onPaste);
  // The dot shown keeps the active time it has used against the new lifetime.
  void updateDuration(MagicFollowDuration duration);
  void hide(const QString& reason);

  bool isShown() const { return bool(panel_); }
  bool isPasteButtonVisible() const { return pasteButtonVisible_; }
  std::optional<QPointF> currentOrigin() const { return origin_; }
  QWidget* panel() const { return panel_; }
  MagicFollowButtonView* view() const;
  // The active time of the current dot, in seconds.
  double activeTime() const;

  // The pointer rests on the expanded button (its view reports it).
  void setPasteButtonHovered(bool hovered);
  // Where pointer motion is told; none (the default) keeps the trailing ticking throughout.
  void setMotionSource(GlobalPointerMonitor* monitor);
  // The trailing sleeps until the pointer moves.
  bool isWaitingForMotion() const { return waitingForMotion_; }

private:
  // Ends the dot shown (its timers, state and view); its window stays for the next dot, shown
  // when `keepWindowShown`, else hidden.
  void endDot(bool keepWindowShown);
  void handleTrackingTick();
  // Whether the dot rests at its place by the pointer, its view told it stopped.
  bool updatePosition(const QPointF& pointer);
  void sleepUntilMotion();
  void wakeOnMotion();
  void stopWaitingForMotion();
  QRectF visibleFrame(const QPointF& point) const;
  // The newest position known, for the ticks (they never wait for the window system).
  QPointF pointer() const;
  // Where the pointer is now, for a new dot.
  QPointF pointerNow() const;
  void placePanel();
  void applyShape();
  void beginExpirationCountdown();
  void scheduleExpirationTimer();
  void resumeExpirationCountdown();
  bool hideIfExpired(std::optional<std::chrono::milliseconds> reference);
  void setPasteButtonVisible(bool visible);

  Screens& screens_;
  PanelWindowSystem& windows_;
  Clock& clock_;
  std::function<QString(const QString&)> localized_;
  QPointer<QWidget> panel_;
  // The window of the last dot, hidden, for the next: a native window made for every copy
  // costs more than the copy.
  QPointer<QWidget> spare_;
  std::unique_ptr<Timer> tracking_;
  std::unique_ptr<Timer> expiration_;
  std::optional<std::chrono::milliseconds> expirationReference_;
  std::optional<QPointF> origin_;
  // The pointer at the last tick.
  std::optional<QPointF> lastPointer_;
  QPointer<GlobalPointerMonitor> motion_;
  bool waitingForMotion_ = false;
  QSizeF size_;
  std::optional<MagicFollowDuration> duration_;
  double accumulated_ = 0;
  std::optional<std::chrono::milliseconds> countdownStartedAt_;
  bool pasteButtonVisible_ = false;
  bool pointerOverPasteButton_ = false;
  std::optional<std::chrono::milliseconds> hoverStartedAt_;
  bool hasTriggeredPaste_ = false;
};

} // namespace olvu
