/*
 * Checks the pausing of clipboard recording: the raw names of the presets, the equality of states,
 * the countdown text and the object that moves between paused and active. The tests of that object
 * run on a ManualClock, so a pause ends when the test advances the clock and no real time passes.
 * The other tests pass in their dates themselves and need no clock.
 */
#include "capture/clipboard_recording_pause.h"
#include "foundation/manual_clock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using Preset = ClipboardRecordingPausePreset;
using State = ClipboardRecordingPauseState;

TEST(ClipboardRecordingPauseTest, PresetsReadOnlyTheirExactNames) {
  EXPECT_EQ(clipboardRecordingPausePresetFromRaw("tenMinutes"), Preset::TenMinutes);
  for (const auto& preset : kAllClipboardRecordingPausePresets)
    EXPECT_EQ(clipboardRecordingPausePresetFromRaw(toRaw(preset)), preset);
  // Wrong case, a number of seconds, nothing at all and a leading space: names are matched without
  // trimming or case folding.
  for (const char* bad : {"TenMinutes", "600", "", " oneHour"})
    EXPECT_EQ(clipboardRecordingPausePresetFromRaw(bad), std::nullopt) << bad;
}

TEST(ClipboardRecordingPauseTest, StatesCompareByPresetAndDate) {
  const QDateTime d(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
  EXPECT_EQ(State::paused(Preset::OneMinute, d), State::paused(Preset::OneMinute, d));
  EXPECT_NE(State::paused(Preset::OneMinute, d), State::paused(Preset::OneMinute, d.addSecs(1)));
  EXPECT_NE(State::paused(Preset::OneMinute, d), State::paused(Preset::TenMinutes, d));
  EXPECT_EQ(State::paused(Preset::Indefinite, std::nullopt),
            State::paused(Preset::Indefinite, std::nullopt));
  EXPECT_NE(State::active(), State::paused(Preset::Indefinite, std::nullopt));
  EXPECT_TRUE(State().isActive());
}

// Part seconds round up, so 3'598'001 ms reads as 3,599 s, "59:59", and a last millisecond still
// shows "00:01". Hours appear from 3,600 s on, and a deadline already passed stays at "00:00"
// instead of going negative.
TEST(ClipboardRecordingPauseTest, RemainingTimeTexts) {
  const QDateTime ref(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
  struct Case {
    qint64 leftMs;
    const char* text;
  } cases[] = {
      {3'600'000, "1:00:00"}, {3'599'000, "59:59"}, {3'598'001, "59:59"}, {545'000, "09:05"},
      {1, "00:01"},           {0, "00:00"},         {-5'000, "00:00"},    {36'000'000, "10:00:00"},
  };
  for (const auto& c : cases) {
    const auto state = State::paused(Preset::OneHour, ref.addMSecs(c.leftMs));
    EXPECT_EQ(clipboardRecordingRemainingTimeText(state, ref), QString::fromLatin1(c.text))
        << c.leftMs;
  }
  EXPECT_EQ(clipboardRecordingRemainingTimeText(State::active(), ref), std::nullopt);
  EXPECT_EQ(
      clipboardRecordingRemainingTimeText(State::paused(Preset::Indefinite, std::nullopt), ref),
      std::nullopt);
}

TEST(ClipboardRecordingPauseTest, TimedPauseEndsAndANewPresetReplacesTheOld) {
  ManualClock clock;
  ClipboardRecordingPause pause(clock);
  const QDateTime start = clock.now();
  pause.pause(Preset::TenMinutes);
  EXPECT_EQ(pause.state(), State::paused(Preset::TenMinutes, start.addSecs(600)));
  EXPECT_EQ(pause.remainingTimeText(clock.now()), QStringLiteral("10:00"));

  clock.advance(30s);
  // The new minute counts from now; the 9:30 left of the old pause is dropped.
  pause.pause(Preset::OneMinute);
  EXPECT_EQ(pause.remainingTimeText(clock.now()), QStringLiteral("01:00"));
  clock.advance(59s);
  EXPECT_TRUE(pause.state().isPaused());
  clock.advance(1s);
  EXPECT_TRUE(pause.state().isActive());
  // The ten-minute timer would still be pending here, 90 s in, if the second pause had not
  // cancelled it.
  EXPECT_EQ(clock.activeTimerCount(), 0);
}

TEST(ClipboardRecordingPauseTest, ManualResumeCancelsTheEndAndResumingWhileActiveDoesNothing) {
  ManualClock clock;
  ClipboardRecordingPause pause(clock);
  QSignalSpy changes(&pause, &ClipboardRecordingPause::stateChanged);
  pause.pause(Preset::OneMinute);
  clock.advance(20s);
  pause.resume();
  EXPECT_TRUE(pause.state().isActive());
  EXPECT_EQ(clock.activeTimerCount(), 0);
  pause.resume();
  // Goes past the original end, where a leftover timer would add a third change to the pause and
  // the first resume.
  clock.advance(60s);
  EXPECT_EQ(changes.count(), 2);
}

TEST(ClipboardRecordingPauseTest, IndefinitePauseHasNoEndAndAPassedDeadlineEndsOnWake) {
  ManualClock clock;
  ClipboardRecordingPause pause(clock);
  pause.pause(Preset::Indefinite);
  clock.advance(24h);
  EXPECT_EQ(pause.state(), State::paused(Preset::Indefinite, std::nullopt));

  pause.pause(Preset::ThirtyMinutes);
  clock.setNow(clock.now().addSecs(3600)); // suspended past the end; the timer did not fire
  // Reading the state does not compare it with the clock; recheckDeadline() does, and ends the
  // pause.
  EXPECT_TRUE(pause.state().isPaused());
  pause.recheckDeadline();
  EXPECT_TRUE(pause.state().isActive());
}

} // namespace
} // namespace olvu
