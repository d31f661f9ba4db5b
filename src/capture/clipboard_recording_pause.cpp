/*
 * Keeps the recording pause and ends it on time. Pausing stores the preset with a wall-clock end
 * and arms a single-shot timer of the same length; the timer and `recheckDeadline()` both compare
 * the clock with that end before they call `resume()`. The free functions turn presets into names
 * and lengths and format the time left of a given state.
 */
#include "capture/clipboard_recording_pause.h"

#include <cmath>

namespace olvu {

namespace {
// Indexed by the enum's value, so the order here must stay that of the enum's cases.
constexpr std::array<const char*, 5> kPresetNames{"indefinite", "oneMinute", "tenMinutes",
                                                  "thirtyMinutes", "oneHour"};
}

QString toRaw(ClipboardRecordingPausePreset preset) {
  return QString::fromLatin1(kPresetNames[static_cast<size_t>(preset)]);
}

std::optional<ClipboardRecordingPausePreset>
clipboardRecordingPausePresetFromRaw(const QString& raw) {
  for (size_t i = 0; i < kPresetNames.size(); ++i) {
    if (raw == QLatin1StringView(kPresetNames[i]))
      return static_cast<ClipboardRecordingPausePreset>(i);
  }
  return std::nullopt;
}

std::optional<std::chrono::seconds> pauseLength(ClipboardRecordingPausePreset preset) {
  using namespace std::chrono_literals;
  switch (preset) {
  case ClipboardRecordingPausePreset::Indefinite:
    return std::nullopt;
  case ClipboardRecordingPausePreset::OneMinute:
    return 60s;
  case ClipboardRecordingPausePreset::TenMinutes:
    return 600s;
  case ClipboardRecordingPausePreset::ThirtyMinutes:
    return 1800s;
  case ClipboardRecordingPausePreset::OneHour:
    return 3600s;
  }
  return std::nullopt;
}

std::optional<QString>
clipboardRecordingRemainingTimeText(const ClipboardRecordingPauseState& state,
                                    const QDateTime& referenceDate) {
  if (!state.isPaused() || !state.resumeAt()) return std::nullopt;
  const qint64 leftMs = referenceDate.msecsTo(*state.resumeAt());
  // With 59,400 ms left, 59.4 rounds up to 60 and shows 01:00; an end already passed gives a
  // negative count, shown as 00:00.
  const qint64 seconds = std::max<qint64>(0, static_cast<qint64>(std::ceil(leftMs / 1000.0)));
  const auto two = [](qint64 value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
  };
  if (seconds <= 3599) return two(seconds / 60) + u':' + two(seconds % 60);
  return QString::number(seconds / 3600) + u':' + two(seconds / 60 % 60) + u':' + two(seconds % 60);
}

ClipboardRecordingPause::ClipboardRecordingPause(Clock& clock, QObject* parent)
    : QObject(parent), clock_(clock),
      resumeTimer_(clock.createTimer(Timer::Mode::SingleShot, [this] { onTimer(); })) {}

ClipboardRecordingPause::~ClipboardRecordingPause() = default;

// The old timer stops first, as an indefinite pause starts no new one in its place. The signal is
// sent even for the preset already chosen, since a timed pause then gets a new end.
void ClipboardRecordingPause::pause(ClipboardRecordingPausePreset preset) {
  resumeTimer_->stop();
  const auto length = pauseLength(preset);
  state_ = ClipboardRecordingPauseState::paused(
      preset, length ? std::optional(clock_.now().addSecs(length->count())) : std::nullopt);
  if (length) resumeTimer_->start(*length);
  Q_EMIT stateChanged();
}

void ClipboardRecordingPause::resume() {
  resumeTimer_->stop();
  // Already recording, so nothing changed and no signal is sent.
  if (state_.isActive()) return;
  state_ = ClipboardRecordingPauseState::active();
  Q_EMIT stateChanged();
}

void ClipboardRecordingPause::recheckDeadline() {
  // An active state or an indefinite pause has no end and is left alone.
  if (state_.resumeAt() && clock_.now() >= *state_.resumeAt()) resume();
}

void ClipboardRecordingPause::onTimer() {
  if (!state_.resumeAt()) return;
  const qint64 leftMs = clock_.now().msecsTo(*state_.resumeAt());
  if (leftMs > 0) {
    // The timer ran short of the wall-clock deadline (a clock change): wait out the rest.
    resumeTimer_->start(std::chrono::milliseconds(leftMs));
    return;
  }
  resume();
}

} // namespace olvu
