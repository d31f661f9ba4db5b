/*
 * Pins down how the notebook's state loads, limits and stores its text, font scale and result
 * column width. Most tests put a value into private preferences, construct the state so that it
 * loads that value, then compare both the state and what the preferences hold afterwards. Checking
 * both sides matters because some corrections are written back and others are deliberately not.
 * Time moves only through the manual clock, which drives the save status.
 */
#include "features/notebook/calculator_window_state.h"

#include "foundation/manual_clock.h"
#include "foundation/preferences.h"
#include "foundation/text/graphemes.h"

#include <QJsonValue>
#include <gtest/gtest.h>

#include <memory>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using State = CalculatorWindowState;

// Letters with a combining accent: two UTF-16 units per character, so a limit counted in
// units would cut at half the characters.
QString accented(qsizetype characters) {
  return QString(QStringLiteral("e\u0301")).repeated(characters);
}

// Store values before calling make(), because loading happens when the state is constructed. The
// fixture must also outlive the state, which is built on its preferences and clock; declaring it
// first in each test ensures that.
struct Fixture {
  std::unique_ptr<Preferences> defaults = Preferences::makePrivate();
  ManualClock clock;
  std::unique_ptr<State> make() { return std::make_unique<State>(*defaults, clock); }
};

TEST(CalculatorWindowState, LoadsTheTextAndWritesBackWhatItHadToCut) {
  struct Case {
    const char* what;
    std::optional<QJsonValue> stored;
    QString text;
    QJsonValue storedAfter;
  };
  // An absent key and an empty text differ: the first yields the sample and stores it, the second
  // stays empty. A value of the wrong type loads as empty text but is left in the preferences as
  // it was. Of 10,002 characters the first 10,000 are kept and written back.
  const Case cases[] = {
      {"first launch", std::nullopt, State::kSampleText, State::kSampleText},
      {"emptied by the user", QJsonValue(QString()), QString(), QString()},
      {"not a text", QJsonValue(3.0), QString(), 3.0},
      {"at the limit", QJsonValue(accented(10'000)), accented(10'000), accented(10'000)},
      {"past the limit", QJsonValue(accented(10'002)), accented(10'000), accented(10'000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    if (c.stored) f.defaults->setValue(State::kTextKey, *c.stored);
    auto state = f.make();
    EXPECT_EQ(state->text(), c.text);
    EXPECT_EQ(f.defaults->value(State::kTextKey), c.storedAfter);
    // Writing back a corrected text while loading does not count as an edit.
    EXPECT_EQ(state->saveStatus(), State::SaveStatus::Saved);
  }
}

TEST(CalculatorWindowState, ClampsTheStoredSizesAndWritesThemBack) {
  struct Case {
    const char* what;
    const QString& key;
    std::optional<QJsonValue> stored;
    double loaded;
  };
  // A missing or wrongly typed value falls back to the default, so the text "1.2" gives 0.85 and
  // is not parsed, whereas a number out of range moves to the nearest limit. Either way the
  // preferences end up holding the value in use.
  const Case cases[] = {
      {"scale absent", State::kFontScaleKey, std::nullopt, 0.85},
      {"scale too large", State::kFontScaleKey, QJsonValue(2.0), 1.6},
      {"scale too small", State::kFontScaleKey, QJsonValue(0.5), 0.8},
      {"scale as text", State::kFontScaleKey, QJsonValue(QStringLiteral("1.2")), 0.85},
      {"scale in range", State::kFontScaleKey, QJsonValue(1.25), 1.25},
      {"width absent", State::kResultColumnWidthKey, std::nullopt, 112},
      {"width too small", State::kResultColumnWidthKey, QJsonValue(40), 80},
      {"width large (no upper bound before layout)", State::kResultColumnWidthKey, QJsonValue(500),
       500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    if (c.stored) f.defaults->setValue(c.key, *c.stored);
    auto state = f.make();
    const double loaded =
        c.key == State::kFontScaleKey ? state->fontScale() : state->resultColumnWidth();
    EXPECT_DOUBLE_EQ(loaded, c.loaded);
    EXPECT_EQ(f.defaults->value(c.key), QJsonValue(c.loaded));
  }
}

TEST(CalculatorWindowState, ResultColumnWidthIsBoundByTheRoomTheTextColumnLeaves) {
  struct Case {
    double requested, available, width;
  };
  // With 500 available, a request for 300 is cut to 212, leaving 288 for the rest. The minimum of
  // 80 wins over the room available, even when that is 0. The request for 112.0005 is too close to
  // the current 112 to count as a change.
  const Case cases[] = {
      {300, 600, 300}, {300, 500, 212}, {300, 300, 80},       {300, 0, 80},
      {40, 600, 80},   {112, 600, 112}, {112.0005, 600, 112},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.requested << " in " << c.available);
    Fixture f;
    auto state = f.make();
    state->updateResultColumnWidth(c.requested, c.available);
    EXPECT_DOUBLE_EQ(state->resultColumnWidth(), c.width);
    EXPECT_EQ(f.defaults->value(State::kResultColumnWidthKey), QJsonValue(c.width));
  }
}

TEST(CalculatorWindowState, FontScaleChangesOnlyBeyondTheTolerance) {
  struct Case {
    double requested, scale;
  };
  // Starting from 1.0, a request for 1.0005 leaves the scale at exactly 1.0, while 1.1 is taken as
  // it is and 2.0 and 0.1 end at the limits.
  const Case cases[] = {{1.0005, 1.0}, {1.1, 1.1}, {2.0, 1.6}, {0.1, 0.8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    Fixture f;
    f.defaults->set(State::kFontScaleKey, 1.0);
    auto state = f.make();
    state->updateFontScale(c.requested);
    EXPECT_DOUBLE_EQ(state->fontScale(), c.scale);
    EXPECT_EQ(f.defaults->value(State::kFontScaleKey), QJsonValue(c.scale));
  }
}

// Each edit restarts the wait for the saved status. The first edit is 1800 ms old when the loop
// ends and the status is still Editing; it turns to Saved between 600 and 700 ms after the last
// edit. The preferences are read before the clock moves, so storing may not wait for that delay.
TEST(CalculatorWindowState, EveryChangeIsStoredAtOnceAndSavedShowsAfterTheLastOne) {
  Fixture f;
  auto state = f.make();
  for (const char* typed : {"1", "1+", "1+2"}) {
    state->text.set(QString::fromUtf8(typed));
    EXPECT_EQ(f.defaults->string(State::kTextKey), QString::fromUtf8(typed));
    EXPECT_EQ(state->saveStatus(), State::SaveStatus::Editing);
    f.clock.advance(600ms);
    EXPECT_EQ(state->saveStatus(), State::SaveStatus::Editing);
  }
  f.clock.advance(100ms);
  EXPECT_EQ(state->saveStatus(), State::SaveStatus::Saved);
}

// Unlike an over-long text found while loading, one set later is cut in memory only: the
// preferences keep the earlier text and the status stays Saved.
TEST(CalculatorWindowState, ATextPastTheLimitIsCutWithoutBeingStored) {
  Fixture f;
  f.defaults->set(State::kTextKey, QStringLiteral("before"));
  auto state = f.make();
  state->text.set(accented(10'001));
  EXPECT_EQ(state->text(), accented(10'000));
  EXPECT_EQ(f.defaults->string(State::kTextKey), QStringLiteral("before"));
  EXPECT_EQ(state->remainingCharacters(), 0);
  EXPECT_EQ(state->saveStatus(), State::SaveStatus::Saved);
}

TEST(CalculatorWindowState, RemainingCharactersCountWhatTheUserSees) {
  struct Case {
    QString text;
    QString count;
  };
  // Counts are 10,000 less the visible characters. The flag and the family take twelve UTF-16
  // units but are two characters, hence 9998; the sample text has 31.
  const Case cases[] = {
      {QString(), QStringLiteral("10000")},
      {State::kSampleText, QStringLiteral("9969")},
      {QStringLiteral("🇩🇪👨‍👩‍👧"), QStringLiteral("9998")},
      {accented(10'000), QStringLiteral("0")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count.toStdString());
    Fixture f;
    f.defaults->set(State::kTextKey, c.text);
    auto state = f.make();
    const QString shown = state->characterCountText();
    // The label's wording may vary with the language, so only its ending is checked. Requiring a
    // separator before the count keeps "0" from matching a label that ends in "10".
    EXPECT_TRUE(shown.endsWith(QLatin1Char(':') + c.count) ||
                shown.endsWith(QLatin1Char(' ') + c.count))
        << shown.toStdString();
  }
}

TEST(CalculatorWindowState, AppendedTextGoesOnALineOfItsOwnAndAsksForFocus) {
  struct Case {
    QString before, appended, after;
    int focusRequests;
  };
  // A line break is added only when the existing text is non-empty and does not already end in
  // one. Appending nothing changes nothing and asks for no focus. In the last row 9,999 characters
  // plus the line break reach the limit, so none of "xyz" fits, and here the cut result is stored.
  const Case cases[] = {
      {"1+1", "abc", "1+1\nabc", 1},
      {"1+1\n", "abc", "1+1\nabc", 1},
      {"", "abc", "abc", 1},
      {"1+1", "", "1+1", 0},
      {accented(9'999), "xyz", accented(9'999) + "\n", 1},
  };
  for (const Case& c : cases) {
    // Shortened because the last case would otherwise print thousands of characters.
    SCOPED_TRACE(c.after.left(20).toStdString());
    Fixture f;
    f.defaults->set(State::kTextKey, c.before);
    auto state = f.make();
    state->appendImportedText(c.appended);
    EXPECT_EQ(state->text(), c.after);
    EXPECT_EQ(state->focusRequestToken(), c.focusRequests);
    EXPECT_EQ(f.defaults->string(State::kTextKey), c.after);
  }
}

} // namespace
} // namespace olvu
