/*
 * Checks the weekly emoji showers from their schedule to the screen, and where a worn decoration
 * is placed. The schedule derives one three-minute window per effect kind from the calendar week,
 * and the trigger polls it and starts each window at most once, when the pet allows it. Particles
 * are then made from a supplied source of random numbers, and the overlay computes their positions
 * from the elapsed time, separately for the layers behind and in front of the pet. Times are epoch
 * milliseconds, while the particle and overlay code counts in seconds.
 */
#include "features/pet/decorations/desktop_pet_emoji_overlay.h"
#include "features/pet/decorations/desktop_pet_floating_emoji_effect.h"
#include "foundation/civil_calendar.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using Kind = DesktopPetFloatingEmojiEffectKind;
using ID = DesktopPetEmojiDecorationID;
using Layer = DesktopPetFloatingEmojiOverlay::Layer;

// Goes through the named zone, so the same wall-clock time gives a different offset in winter and
// in summer.
qint64 berlin(int y, int mo, int d, int h = 0, int mi = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone("Europe/Berlin")).toMSecsSinceEpoch();
}

TEST(DesktopPetFloatingEmojiScheduleTest, WeeklyWindowsHoldInOrdinaryAndDaylightSavingWeeks) {
  const CivilCalendar calendar(CivilCalendar::Kind::Gregorian, {"Europe/Berlin", "de_DE"});
  // The schedule is given a pointer to the calendar, so the calendar is declared first and
  // outlives it.
  const DesktopPetFloatingEmojiWeeklySchedule schedule{&calendar};
  EXPECT_EQ(schedule.weekKey(berlin(2025, 2, 12, 15)), "2025-7");
  // Monday 30 December 2024 already belongs to week 1 of 2025. Using the calendar year would give
  // a key for the wrong year.
  EXPECT_EQ(schedule.weekKey(berlin(2024, 12, 30, 9)), "2025-1"); // week-based year

  struct Row {
    qint64 inWeek;
    qint64 weekStart;
    qint64 seconds; // the week's real length
  };
  // The short week has 167 hours and the long one 169. Adding a fixed seven days to the start
  // would miss the true end of both.
  const Row rows[] = {
      {berlin(2025, 2, 12, 15), berlin(2025, 2, 10), 604800},
      {berlin(2025, 3, 30, 12), berlin(2025, 3, 24), 604800 - 3600},   // clocks go forward
      {berlin(2025, 10, 26, 12), berlin(2025, 10, 20), 604800 + 3600}, // and back
  };
  for (const Row& row : rows) {
    const auto week = schedule.weekContaining(row.inWeek);
    ASSERT_TRUE(week);
    EXPECT_EQ(week->start, row.weekStart);
    EXPECT_EQ(week->duration, row.seconds * 1000);
    const auto windows = schedule.intervals(*week);
    ASSERT_EQ(windows.size(), 3);
    // Collects the windows checked so far, so each new one is compared with those before it and
    // every pair is covered.
    QList<DesktopPetInterval> seen;
    for (const Kind kind : kDesktopPetFloatingEmojiEffectKinds) {
      const DesktopPetInterval w = windows.value(kind);
      EXPECT_EQ(w.duration, 180'000);
      // Counted from the week's start, because the slots are laid out from there.
      EXPECT_EQ((w.start - week->start) % 60'000, 0); // on a whole minute of the week
      EXPECT_GE(w.start, week->start);
      // Touching the week's end is allowed: the last slot finishes exactly there.
      EXPECT_LE(w.end(), week->end());
      for (const DesktopPetInterval& other : seen)
        EXPECT_FALSE(w.intersects(other));
      seen.append(w);
    }
    // Snow never depends on the others, and every launch gets the same three.
    EXPECT_EQ(schedule.randomWindow(Kind::Snow, *week, {}), windows.value(Kind::Snow));
    // Asking again gives the same windows, so they follow from the week and not from state left by
    // an earlier call.
    EXPECT_EQ(schedule.intervals(*week), windows);
  }
  // The slot count follows the week's real length: the last slot ends at the week's end.
  const DesktopPetInterval shortWeek{0, (604800 - 3600) * 1000LL};
  const DesktopPetInterval everyOther{0, shortWeek.duration};
  QList<DesktopPetInterval> avoidAllButLast;
  // The short week has 601,200,000 ms, so its last slot starts at 601,020,000, which is 10017
  // minutes. Ending the avoided stretch 1 ms earlier leaves just that slot free; ending it on the
  // start would touch the slot and block it too.
  avoidAllButLast.append({0, shortWeek.duration - 180'000 - 1});
  EXPECT_EQ(schedule.randomWindow(Kind::Sparkle, everyOther, avoidAllButLast),
            (DesktopPetInterval{10017 * 60'000LL, 180'000}));
  // An interval of no length, placed exactly where the last slot ends, so only the touching can
  // exclude it. With no slot left, the result is empty and not an overlapping window.
  avoidAllButLast.append({shortWeek.duration, 0}); // touching the end counts
  EXPECT_FALSE(schedule.randomWindow(Kind::Sparkle, everyOther, avoidAllButLast));
  // This week's window until it ends, then next week's.
  const qint64 inside = berlin(2025, 2, 12, 15);
  const auto thisWeek = schedule.nextInterval(Kind::Snow, inside);
  ASSERT_TRUE(thisWeek);
  // Asked at the very end of a window, the schedule moves on to a later one.
  const auto nextWeek = schedule.nextInterval(Kind::Snow, thisWeek->end());
  ASSERT_TRUE(nextWeek);
  EXPECT_GE(nextWeek->start, berlin(2025, 2, 17));
  // 978307200000 ms is the start of 2001 in UTC, from which the key counts its seconds: hence 0,
  // and 180 for the end.
  EXPECT_EQ(
      DesktopPetFloatingEmojiWeeklySchedule::eventKey(Kind::PinkSnow, {978307200000, 180'000}),
      "scheduled-floating-emoji-pinkSnow-0-180");
  EXPECT_EQ(DesktopPetFloatingEmojiEffectKinds::fromRawValue(QStringLiteral("pinkSnow")),
            Kind::PinkSnow);
  EXPECT_FALSE(DesktopPetFloatingEmojiEffectKinds::fromRawValue(QStringLiteral("rain")));
}

// Drives the trigger by hand with times taken from the schedule. Each poll keeps the table of
// coming windows up to date, and its last argument says whether the pet may play right now.
TEST(DesktopPetFloatingEmojiScheduleTest, AWindowPlaysOnceWhenThePetAllowsIt) {
  const CivilCalendar calendar(CivilCalendar::Kind::Gregorian, {"Europe/Berlin", "de_DE"});
  const DesktopPetFloatingEmojiWeeklySchedule schedule{&calendar};
  const qint64 weekStart = berlin(2025, 2, 10);
  const auto windows = schedule.intervals(*schedule.weekContaining(weekStart));
  const DesktopPetInterval snow = windows.value(Kind::Snow);
  DesktopPetFloatingEmojiTrigger trigger;
  // Too early to play, yet this poll already fills the table that the next line reads.
  EXPECT_FALSE(trigger.poll(schedule, snow.start - 1000, true));
  EXPECT_EQ(trigger.table().value(Kind::Snow), snow);
  // Not allowed now: offered again on the next tick inside the window.
  EXPECT_FALSE(trigger.poll(schedule, snow.start, false));
  // The refused poll a second earlier did not use the window up.
  EXPECT_EQ(trigger.poll(schedule, snow.start + 1000, true), Kind::Snow);
  // Playing moves the entry on at once, while the window itself still has most of its three
  // minutes to run.
  EXPECT_GT(trigger.table().value(Kind::Snow).start, snow.end()); // next week's
  // A rebuilt table never replays a played window.
  trigger.clearTable();
  // Two seconds into the same window, so only the trigger's memory of what it played can hold it
  // back; clearing the table leaves that memory alone.
  EXPECT_FALSE(trigger.poll(schedule, snow.start + 2000, true));
  // A window that passes unplayed is lost; the entry moves on.
  DesktopPetFloatingEmojiTrigger late;
  const DesktopPetInterval pink = windows.value(Kind::PinkSnow);
  EXPECT_FALSE(late.poll(schedule, pink.start - 1000, false));
  // The end is exclusive here, unlike that of the daily decoration windows: at exactly this moment
  // the window can no longer be played.
  EXPECT_FALSE(late.poll(schedule, pink.end(), true));
  EXPECT_GT(late.table().value(Kind::PinkSnow).start, pink.end());
}

TEST(DesktopPetFloatingEmojiParticlesTest, CountsRangesAndDelays) {
  using namespace DesktopPetFloatingEmojiPresentation;
  // A single particle starts at once; spreading by count - 1 would divide by zero here.
  EXPECT_EQ(startDelay(0, 1, 0.1), 0);
  EXPECT_EQ(startDelay(5, 1, 0.1), 0);
  EXPECT_EQ(startDelay(0, 18, 0.14), 0);
  EXPECT_EQ(startDelay(17, 18, -0.14), 8);
  // Delays are spread evenly over eight seconds and then jittered: index 1 of 18 gets 8 / 17 +
  // 0.1, about 0.57 s. The first and last ignore the jitter, so the spread always runs from 0 to
  // 8.
  EXPECT_NEAR(startDelay(1, 18, 0.1), 8.0 / 17 + 0.1, 1e-12);
  EXPECT_EQ(startDelay(1, 2, -3), 8); // the last, no jitter
  // The middle of three would start at 4 s; a jitter of -9 takes that to -5, which becomes 0.
  EXPECT_EQ(startDelay(1, 3, -9), 0); // clamped

  struct Row {
    Kind kind;
    const char* source; // lowest, highest or middle of every range
    int count;
  };
  const Row rows[] = {{Kind::Snow, "lo", 18},
                      {Kind::Snow, "hi", 18},
                      {Kind::PinkSnow, "mid", 18},
                      {Kind::Sparkle, "lo", 14},
                      {Kind::Sparkle, "hi", 14}};
  for (const Row& row : rows) {
    // A std::string makes the comparisons below compare text and not pointers, and the lambda
    // takes its own copy.
    const std::string which = row.source;
    // Stands in for the random source: it receives a range and returns its low end, its high end
    // or its middle, so the limits are reached without relying on chance.
    const UniformSource uniform = [which](double lo, double hi) {
      return which == "lo" ? lo : which == "hi" ? hi : (lo + hi) / 2;
    };
    const auto particles = makeParticles(row.kind, uniform);
    ASSERT_EQ(particles.size(), row.count);
    const bool sparkle = row.kind == Kind::Sparkle;
    for (int i = 0; i < particles.size(); ++i) {
      const auto& p = particles[i];
      EXPECT_EQ(p.id, i);
      EXPECT_GE(p.delay, 0);
      EXPECT_LE(p.delay, 8);
      // The range reaches equally far past both sides, with 0.5 as its middle, which the overlay
      // puts at the body's centre.
      EXPECT_GE(p.normalizedX, -0.42);
      EXPECT_LE(p.normalizedX, 1.42);
      EXPECT_GE(p.fallDistance, sparkle ? 1.0 : 1.35);
      EXPECT_LE(p.fallDistance, sparkle ? 1.78 : 2.2);
      EXPECT_GE(p.duration, sparkle ? 2.0 : 2.2);
      EXPECT_LE(p.duration, sparkle ? 3.8 : 4.4);
      EXPECT_GE(p.scale, sparkle ? 1.08 : 0.76);
      EXPECT_LE(p.scale, sparkle ? 2.8 : 2.45);
      EXPECT_GE(p.opacity, sparkle ? 0.48 : 0.5);
      EXPECT_LE(p.opacity, sparkle ? 1.0 : 0.98);
    }
    EXPECT_EQ(particles.first().delay, 0);
    EXPECT_EQ(particles.last().delay, 8);
  }
  // The lowest draws: large (0 < 0.28), behind, far left; the highest: small, in front, right.
  const auto low = makeParticles(Kind::Snow, [](double lo, double) { return lo; });
  // The low draw picks the large group, whose scale starts at 1.7, well above the 0.76 allowed
  // over all snow particles.
  EXPECT_EQ(low[3].scale, 1.7);
  EXPECT_EQ(low[3].opacity, 0.72);
  EXPECT_TRUE(low[3].rendersBehindPet);
  EXPECT_EQ(low[3].normalizedX, -0.18);
  const auto high = makeParticles(Kind::Sparkle, [](double, double hi) { return hi; });
  // The high draw misses the large group, so the top scale here is 1.72 and not the 2.8 that a
  // large sparkle may reach.
  EXPECT_EQ(high[3].scale, 1.72);
  EXPECT_EQ(high[3].opacity, 0.88);
  EXPECT_FALSE(high[3].rendersBehindPet);
  EXPECT_EQ(high[3].normalizedX, 1.42);
}

TEST(DesktopPetFloatingEmojiOverlayTest, FadeLayersAndParticleLifetimes) {
  using namespace DesktopPetFloatingEmojiOverlay;
  // Zero at both ends and outside them, so a time before the start or after the end shows nothing.
  for (const double t : {0.0, 10.0, -1.0, 11.0})
    EXPECT_EQ(fade(t, 10), 0) << t;
  // Full strength is reached after 0.35 s and still holds 0.85 s before the end. Half of the rise,
  // 0.175 s, gives 0.5 below.
  for (const double t : {0.35, 5.0, 9.15})
    EXPECT_NEAR(fade(t, 10), 1, 1e-12) << t;
  EXPECT_NEAR(fade(0.175, 10), 0.5, 1e-12);

  DesktopPetFloatingEmojiParticle front;
  front.id = 0;
  front.normalizedX = 0.5;
  front.scale = 1;
  front.opacity = 0.8;
  // With a delay of 1 and a duration of 2 the particle lives from 1 s to 3 s of the effect, hence
  // the times 0.99 and 3.01 below.
  front.delay = 1;
  front.duration = 2;
  DesktopPetFloatingEmojiParticle behind = front;
  behind.id = 1;
  behind.rendersBehindPet = true;
  // The start time may stay null because layout is handed the elapsed seconds directly.
  DesktopPetFloatingEmojiEffect effect{Kind::Snow, QDateTime(), 10, {front, behind}};
  const DesktopPetSpriteFrame frame;
  const double p = 4;
  const QRectF body = DesktopPetSpriteMetrics::of(frame, p).bodyRect;
  // Visible from t = 0 to t = duration inclusive, in its own layer only.
  for (const double elapsed : {0.99, 3.01})
    EXPECT_TRUE(layout(effect, frame, p, Layer::FrontPet, elapsed).isEmpty());
  for (const double elapsed : {1.0, 2.0, 3.0}) {
    const auto f = layout(effect, frame, p, Layer::FrontPet, elapsed);
    const auto b = layout(effect, frame, p, Layer::BehindPet, elapsed);
    ASSERT_EQ(f.size(), 1);
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(f[0].id, 0);
    EXPECT_EQ(b[0].id, 1);
    // The fade is 1 at all three times, so the front particle shows its own 0.8 and the one behind
    // 0.92 * 0.8 = 0.736.
    EXPECT_NEAR(b[0].opacity, 0.92 * f[0].opacity, 1e-12); // 8 % more transparent…
    EXPECT_EQ(b[0].scale, 0.94);                           // …and 6 % smaller behind
    EXPECT_EQ(f[0].scale, 1);
    EXPECT_NEAR(f[0].opacity, 0.8, 1e-12);
    EXPECT_NEAR(f[0].size, body.width() * 0.105, 1e-9);
  }
  // It starts at the rectangle's top, centred, and falls by its fall distance.
  front.fallDistance = 2;
  // The effect holds copies, so changing front alone would not reach it.
  effect.particles = {front};
  const auto start = layout(effect, frame, p, Layer::FrontPet, 1);
  const auto end = layout(effect, frame, p, Layer::FrontPet, 3);
  EXPECT_NEAR(start[0].centre.x(), body.center().x(), 1e-9);
  EXPECT_NEAR(start[0].centre.y(), body.top(), 1e-9);
  // At 3 s the particle has used its whole duration and has fallen twice the body's height.
  EXPECT_NEAR(end[0].centre.y(), body.top() + 2 * body.height(), 1e-9);
  // Pink dots are 1.28 times an emoji of the same scale; the body's offset moves everything.
  effect.kind = Kind::PinkSnow;
  EXPECT_NEAR(layout(effect, frame, p, Layer::FrontPet, 2)[0].size, 1.28 * body.width() * 0.105,
              1e-9);
  DesktopPetSpriteFrame lowered = frame;
  lowered.bodyOffsetY = 1;
  // An offset of 1 lowers everything by p, which is 4 here.
  EXPECT_NEAR(layout(effect, lowered, p, Layer::FrontPet, 1)[0].centre.y(), body.top() + p, 1e-9);
}

TEST(DesktopPetEmojiDecorationOverlayTest, PositionsAndSizesFollowThePlacements) {
  using namespace DesktopPetEmojiDecorationOverlay;
  const DesktopPetSpriteMetrics m = DesktopPetSpriteMetrics::of(DesktopPetSpriteFrame(), 4);
  const QRectF r = m.bodyRect;
  const double wb = r.width();
  auto v = [](ID id) { return DesktopPetEmojiDecorations::visual(id); };
  // The base size is a share of the body's width, larger for the head group (0.24 against 0.2),
  // times the visual's own multiplier.
  EXPECT_NEAR(fontSize(v(ID::Fire), m), wb * 0.24 * 1.5, 1e-9);  // head group
  EXPECT_NEAR(fontSize(v(ID::Burger), m), wb * 0.2 * 3.0, 1e-9); // the rest
  // A fixed font size keeps placement apart from sizing. With 20, the emoji centre is 6.6 above
  // the body's top (7.6 less the minimum shift of 1) or 7.6 above its bottom.
  const double f = 20;
  const double top = r.top() - 0.38 * f + std::max(0.02 * f, 1.0), bottom = r.bottom() - 0.38 * f;
  struct Row {
    ID id;
    QPointF expected;
  };
  // Sideways insets are shares of the body's width, while the extra vertical shifts are shares of
  // the font size, so the latter grow with the emoji.
  const Row rows[] = {
      {ID::Burger, {r.center().x(), bottom}},
      {ID::Mooncake, {r.center().x(), bottom + 0.14 * f}},
      {ID::Tongue, {r.center().x(), bottom + 0.14 * f + 1}}, // one point lower
      {ID::KissMark, {r.right() - 0.22 * wb, bottom - 0.1 * f}},
      {ID::Bouquet, {r.left() + 0.1 * wb, bottom}},
      {ID::Moon, {r.right() - 0.1 * wb, bottom}}, // 0.1 although 1.5
      {ID::Carrot, {r.center().x(), top}},
      {ID::Fire, {r.center().x(), top + 0.26 * f}},
      {ID::Flower, {r.right() - 0.14 * wb, top}},
      {ID::Crown, {r.right() - 0.08 * wb, top + 0.2 * f}},
      {ID::SweatDrop, {r.left() + 0.22 * wb, top + 0.34 * f}},
  };
  for (const Row& row : rows) {
    const QPointF p = resolvedPosition(v(row.id), m, f);
    EXPECT_NEAR(p.x(), row.expected.x(), 1e-9) << int(row.id);
    EXPECT_NEAR(p.y(), row.expected.y(), 1e-9) << int(row.id);
  }
  DesktopPetEmojiDecorationVisual smallLeft = v(ID::Bouquet);
  // At a multiplier of 1.5 the left placement uses an inset of 0.16 and not the bouquet's usual
  // 0.1. The moon on the right keeps 0.1 at the same multiplier.
  smallLeft.scaleMultiplier = 1.5;
  EXPECT_NEAR(resolvedPosition(smallLeft, m, f).x(), r.left() + 0.16 * wb, 1e-9);
  // These three get no emoji drawn over the pet; crying, for one, shows in the eyes and mouth of
  // the sprite frame.
  for (const ID id : {ID::Crying, ID::CoolEyes, ID::SpiderWeb})
    EXPECT_FALSE(drawsOverlay(v(id)));
  EXPECT_TRUE(drawsOverlay(v(ID::Crown)));
}

} // namespace
} // namespace olvu
