#pragma once

#include "features/pet/desktop_pet_behavior.h"
#include "features/pet/desktop_pet_perch_control.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace olvu {

class DesktopPetController;
class GlobalPointerMonitor;
class Timer;

// The desktop pet's signs of life: its reactions to a copy, a paste and the lock, typing heard
// anywhere, blinks, and the eyes on the pointer, with the pointer read as often as that needs.
// GUI thread.
class DesktopPetLiveliness final : public QObject {
  Q_OBJECT
public:
  explicit DesktopPetLiveliness(DesktopPetController& pet);
  ~DesktopPetLiveliness() override;

  // Where typing anywhere is heard; held only while the pet is on and follows the keyboard.
  void setKeyboardSource(GlobalPointerMonitor* source);
  // Uniform random integers lo…hi for the blinks (tests fix them).
  void setRandom(std::function<int(int lo, int hi)> random);

  // Events from the rest of the app.
  void noteClipboardCapture();
  void noteClipboardPaste();
  void noteQuickPasteLocked();
  // A key that types was pressed somewhere.
  void noteTypingActivity();

  bool isTypingActive() const { return typingActive_; }
  // The typing hands are shown (not while peeking from an edge).
  bool isTypingPresentationActive() const;
  int ambientFrameIndex() const { return ambientFrameIndex_; }
  QSizeF gazeOffset() const { return gazeOffset_; }
  // Where the eyes are drawn in `mode`: the pointer's gaze unless perching, typing or a shower
  // leads them.
  QSizeF gazeOffset(DesktopPetInteractionMode mode) const;

  // The reactions' windows, and how far into them the pet is (seconds).
  bool isClipboardExcited() const;
  bool isPasteConfirming() const;
  double excitedElapsed() const;
  double pasteElapsed() const;
  bool isLockWinking() const;
  std::optional<DesktopPetLockFeedbackPhase> lockPhase() const;

  // For the controller and the other parts.
  void startPointerReads();
  void stopPointerReads();
  // The pointer timer back to every frame when the pet moves or comes up, or the pointer moves
  // while the reads wait for it.
  void readPointerEveryFrame();
  // The lock's wink ends now, without resuming later.
  void stopLockWink();
  void refreshTypingSource();
  void resetTypingActivity();
  void resetAmbientBlink();
  void advanceAmbientBlink();
  void setGazeOffset(QSizeF gaze);
  // The eyes follow the pointer (Olvu's space).
  void updateGaze(QPointF pointer);
  void forgetGazeStep() { lastGazeStep_.reset(); }

  static constexpr double kClipboardExcitedDuration = 1.2;
  static constexpr double kPasteConfirmationDuration = 1.2;

private:
  // The pointer timer's pace after a read (desktop_pet_pointer_polling.h).
  void pacePointerReads(QPointF qtPointer, bool eyesMoved);
  void stopWaitingForMotion();
  void advanceBlinkSequence();

  DesktopPetController& pet_;
  // Reactions.
  QDateTime excitedStartedAt_, excitedUntil_, pasteStartedAt_, pasteUntil_;
  QDateTime lockStartedAt_, lockUntil_;
  std::unique_ptr<Timer> lockRedraw1_, lockRedraw2_, lockEnd_;
  // Typing.
  QPointer<GlobalPointerMonitor> keyboard_;
  bool holdingKeyboard_ = false;
  QMetaObject::Connection keyboardConnection_;
  // The same source tells pointer motion: a still, far pointer is not read until it moves.
  QMetaObject::Connection motionConnection_;
  bool waitingForMotion_ = false;
  bool typingActive_ = false;
  std::unique_ptr<Timer> typingEnd_;
  // Blinks.
  int ambientFrameIndex_ = 0;
  int ticksUntilNextBlink_ = 12;
  bool blinkRunning_ = false;
  QList<int> pendingBlinkFrames_;
  std::unique_ptr<Timer> blinkStep_;
  std::function<int(int, int)> random_;
  // The eyes and the pointer reads.
  QSizeF gazeOffset_{0, 0};
  std::optional<std::chrono::milliseconds> lastGazeStep_;
  std::unique_ptr<Timer> pointerTimer_;
  std::chrono::milliseconds pointerInterval_{0};
  std::optional<QPointF> lastReadPointer_;
  // The perch's places at that read, while only the perched pet is shown.
  std::optional<DesktopPetPerchControl::PointerGround> lastPointerGround_;
};

} // namespace olvu
