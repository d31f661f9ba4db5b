#pragma once

#include "foundation/clock.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <array>
#include <chrono>
#include <memory>
#include <optional>

namespace olvu {

// How long the user pauses the recording of copies.
enum class ClipboardRecordingPausePreset {
  Indefinite,
  OneMinute,
  TenMinutes,
  ThirtyMinutes,
  OneHour
};

inline constexpr std::array kAllClipboardRecordingPausePresets{
    ClipboardRecordingPausePreset::Indefinite, ClipboardRecordingPausePreset::OneMinute,
    ClipboardRecordingPausePreset::TenMinutes, ClipboardRecordingPausePreset::ThirtyMinutes,
    ClipboardRecordingPausePreset::OneHour};

// "indefinite", "oneMinute", ... (the case names).
QString toRaw(ClipboardRecordingPausePreset preset);
// Exact, case-sensitive; anything else gives no preset.
std::optional<ClipboardRecordingPausePreset>
clipboardRecordingPausePresetFromRaw(const QString& raw);
// The pause length; none for Indefinite.
std::optional<std::chrono::seconds> pauseLength(ClipboardRecordingPausePreset preset);

// Recording active, or paused with the chosen preset and the date it resumes by itself (none
// for an indefinite pause). Never persisted: every launch records.
class ClipboardRecordingPauseState {
public:
  static ClipboardRecordingPauseState active() { return {}; }
  static ClipboardRecordingPauseState paused(ClipboardRecordingPausePreset preset,
                                             std::optional<QDateTime> resumeAt) {
    ClipboardRecordingPauseState state;
    state.preset_ = preset;
    state.resumeAt_ = resumeAt;
    return state;
  }

  bool isActive() const { return !preset_.has_value(); }
  bool isPaused() const { return preset_.has_value(); }
  std::optional<ClipboardRecordingPausePreset> preset() const { return preset_; }
  std::optional<QDateTime> resumeAt() const { return resumeAt_; }

  bool operator==(const ClipboardRecordingPauseState&) const = default;

private:
  std::optional<ClipboardRecordingPausePreset> preset_;
  std::optional<QDateTime> resumeAt_;
};

// The time left of a timed pause: "%02d:%02d" below one hour, "%d:%02d:%02d" from one hour
// on, seconds rounded up and never below 0. None while active or for a pause without end.
std::optional<QString>
clipboardRecordingRemainingTimeText(const ClipboardRecordingPauseState& state,
                                    const QDateTime& referenceDate);

// The recording pause of the app: pausing (a new pause replaces a running one and its end),
// resuming by hand, and the automatic end of a timed pause. The end is a wall-clock
// deadline: the timer fires at the deadline and `recheckDeadline()` (called on wake from
// suspend) ends a pause whose date has passed while the timer did not run.
class ClipboardRecordingPause final : public QObject {
  Q_OBJECT
public:
  explicit ClipboardRecordingPause(Clock& clock, QObject* parent = nullptr);
  ~ClipboardRecordingPause() override;

  const ClipboardRecordingPauseState& state() const { return state_; }
  void pause(ClipboardRecordingPausePreset preset);
  void resume();
  void recheckDeadline();
  std::optional<QString> remainingTimeText(const QDateTime& referenceDate) const {
    return clipboardRecordingRemainingTimeText(state_, referenceDate);
  }

Q_SIGNALS:
  void stateChanged();

private:
  void onTimer();

  Clock& clock_;
  ClipboardRecordingPauseState state_;
  std::unique_ptr<Timer> resumeTimer_;
};

} // namespace olvu
