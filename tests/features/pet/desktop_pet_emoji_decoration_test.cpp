/*
 * Pins down which emoji decoration the pet wears at a given moment, from the seeded draws up to
 * the face it shows. A resolver turns a time in Shanghai into an activity: a visual plus, unless
 * the choice was forced, its scheduled interval. The rules then filter that activity against a
 * worn crown, decide whether a docked pet comes out for it, and list what to draw. Expected hours
 * and foods are fixed results of seeded draws, so changing a seed text, an identifier or the
 * generator moves them.
 */
#include "features/pet/decorations/desktop_pet_emoji_decoration_resolver.h"
#include "features/pet/decorations/desktop_pet_emoji_decoration_rules.h"
#include "features/pet/decorations/desktop_pet_seeded_random.h"
#include "features/pet/desktop_pet_behavior.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using ID = DesktopPetEmojiDecorationID;
using State = DesktopPetBehaviorState;
using Mode = DesktopPetInteractionMode;

// The zone decides where days begin. Shanghai keeps one offset all through 2025, so the tests can
// treat a day as exactly 86,400,000 ms.
const CivilCalendar::Settings kShanghai{"Asia/Shanghai", "zh_CN"};

// A wall-clock time in Shanghai.
QDateTime at(int y, int mo, int d, int h, int mi = 0, int s = 0) {
  // The zone is given explicitly, so a test names the same instant whatever zone the host runs in.
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone("Asia/Shanghai"));
}

// Passes no forced selection, so the time alone decides. An empty result means that no decoration
// is worn.
std::optional<ID> worn(DesktopPetEmojiDecorationResolver& resolver, const QDateTime& t) {
  const auto activity = resolver.resolve(t, std::nullopt);
  if (!activity) return std::nullopt;
  return activity->visual.id;
}

// Exact 64-bit values are compared because the draws have to repeat from one run to the next; a
// merely random-looking result would not be enough.
TEST(DesktopPetSeededRandomTest, SeedsAndTheGeneratorMatchTheirReferenceValues) {
  EXPECT_EQ(DesktopPetSeededRandom::seed(QString()), 1469598103934665603ULL);
  EXPECT_EQ(DesktopPetSeededRandom::seed(QStringLiteral("abc")), 0xE16801510DB89EFDULL);
  DesktopPetSeededGenerator generator(0xE16801510DB89EFDULL);
  // The generator starts from the seed of "abc" checked above. Each call advances its state, so
  // these two values hold only in this order.
  EXPECT_EQ(generator.next(), 0xD90CE9636B103E03ULL);
  EXPECT_EQ(generator.next(), 0x154A2ED296EFEFBCULL);
  // A zero seed starts from the golden constant instead of a stuck state.
  DesktopPetSeededGenerator zero(0), golden(0x9E3779B97F4A7C15ULL);
  EXPECT_EQ(zero.next(), golden.next());
  // Bounded draws stay below the bound, and short lists are left alone.
  DesktopPetSeededGenerator bounded(42);
  // A bound of 3 allows 0, 1 and 2. The fixed seed 42 makes the 200 draws the same on each run.
  for (int i = 0; i < 200; ++i)
    EXPECT_LT(bounded.below(3), 3u);
  QList<int> one{7};
  bounded.shuffle(one);
  EXPECT_EQ(one, QList<int>{7});
}

TEST(DesktopPetEmojiDecorationTest, IdentifiersRoundTripAndUnknownTextsGiveNone) {
  // The exact count makes a new decoration show up here, and the assertion keeps the round trip
  // below from passing on an empty list.
  ASSERT_EQ(DesktopPetEmojiDecorations::all().size(), 35);
  for (const ID id : DesktopPetEmojiDecorations::all())
    EXPECT_EQ(DesktopPetEmojiDecorations::fromRawValue(DesktopPetEmojiDecorations::rawValue(id)),
              id);
  // These texts are more than labels: they are part of the daily seed texts and of the event keys,
  // so renaming one moves its window and changes its key.
  EXPECT_EQ(DesktopPetEmojiDecorations::rawValue(ID::ClinkingBeers), "clinkingBeers");
  // Matching is exact: wrong case, a leading space, an unknown word and no text at all each give
  // no identifier, with no trimming or folding.
  for (const char* bad : {"", "Crown", "birthday", " crown"})
    EXPECT_FALSE(DesktopPetEmojiDecorations::fromRawValue(QString::fromLatin1(bad))) << bad;
  const auto crown = DesktopPetEmojiDecorations::visual(ID::Crown);
  EXPECT_EQ(crown.emoji, QString::fromUtf8("👑"));
  EXPECT_EQ(crown.placement, DesktopPetEmojiPlacement::CrownTopRight);
  EXPECT_EQ(crown.scaleMultiplier, 2.4);
  EXPECT_EQ(crown.rotationDegrees, 18);
  // Having an emoji text does not mean being drawn as an overlay: the spider web has one, yet
  // drawsOverlay refuses it just as it refuses the cool eyes, whose text is empty.
  EXPECT_EQ(DesktopPetEmojiDecorations::emoji(ID::SpiderWeb), QString::fromUtf8("🕸️"));
  EXPECT_TRUE(DesktopPetEmojiDecorations::emoji(ID::CoolEyes).isEmpty());
  EXPECT_EQ(DesktopPetEmojiPlacements::fromRawValue(QStringLiteral("frontLowerRightInset")),
            DesktopPetEmojiPlacement::FrontLowerRightInset);
  // uniqued drops the absent and the repeated.
  const auto tongue = DesktopPetEmojiDecorations::visual(ID::Tongue);
  // First occurrences keep their order, so crown stays ahead of tongue.
  EXPECT_EQ(DesktopPetEmojiDecorationStackPolicy::uniqued({std::nullopt, crown, crown, tongue}),
            (QList<DesktopPetEmojiDecorationVisual>{crown, tongue}));
}

TEST(DesktopPetEmojiDecorationResolverTest, FoodPairsAndDailyWindowsAreTheReferenceOnes) {
  DesktopPetEmojiDecorationResolver resolver(kShanghai);
  // Month and day are not zero-padded. The key goes into the seed texts, so writing 2025-01-05
  // instead would draw other windows.
  EXPECT_EQ(resolver.dayKey(at(2025, 1, 5, 9)), "2025-1-5");
  // The first of the pair is lunch and the second dinner: on this day the burger is worn at 12:00
  // and the cheese at 18:30.
  EXPECT_EQ(resolver.foodPair(at(2025, 1, 5, 9)), std::pair(ID::Burger, ID::Cheese));
  EXPECT_EQ(resolver.foodPair(at(2025, 12, 25, 9)), std::pair(ID::Pizza, ID::Salad));

  struct Row {
    const char* id;
    QDateTime day;
    // The hour the window is expected to start at, counted from the midnight in day.
    int hour;
  };
  const Row rows[] = {{"pigNose", at(2025, 1, 5, 0), 16},
                      {"crown", at(2025, 1, 5, 0), 22},
                      {"pigNose", at(2025, 12, 25, 0), 0}};
  for (const Row& row : rows) {
    const DesktopPetInterval day{row.day.toMSecsSinceEpoch(), 86'400'000};
    // Asks for one window of 180 s on a grid of whole hours within the day. For the first row the
    // seed text is "daily-hourly-pigNose-2025-1-5", and the window drawn runs from 16:00 to 16:03.
    const auto windows = DesktopPetEmojiDecorationResolver::randomWindows(
        day, 1, 180'000, QStringLiteral("daily-hourly-%1-%2").arg(row.id, resolver.dayKey(row.day)),
        3'600'000);
    ASSERT_EQ(windows.size(), 1) << row.id;
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(windows[0].start, QTimeZone("Asia/Shanghai")),
              at(row.day.date().year(), row.day.date().month(), row.day.date().day(), row.hour))
        << row.id;
    EXPECT_EQ(windows[0].duration, 180'000);
  }
  // The pig nose is worn through its window, both ends included, with one key for it.
  const auto first = resolver.resolve(at(2025, 1, 5, 16), std::nullopt);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->visual.id, ID::PigNose);
  // 16:03:00 is exactly 180 s after the start and still belongs to the window; the check at
  // 16:03:01 below is the first second outside it.
  EXPECT_EQ(resolver.resolve(at(2025, 1, 5, 16, 3), std::nullopt), first);
  // The key comes from the window and not from the time asked, so asking repeatedly within one
  // window yields one occurrence.
  EXPECT_EQ(first->eventKey(),
            resolver.resolve(at(2025, 1, 5, 16, 1, 30), std::nullopt)->eventKey());
  // 2025-01-05 08:00 UTC is 757756800 s after 2001-01-01.
  EXPECT_EQ(first->eventKey(), "scheduled-pigNose-757756800-757756980");
  // Only the pig nose is ruled out, since this check leaves open whether something else is worn at
  // that second.
  EXPECT_NE(worn(resolver, at(2025, 1, 5, 16, 3, 1)), ID::PigNose);
}

TEST(DesktopPetEmojiDecorationResolverTest, BoundsPriorityAndTheShortestInterval) {
  DesktopPetEmojiDecorationResolver resolver(kShanghai);
  struct Row {
    QDateTime t;
    std::optional<ID> expected;
  };
  // The daily surprise windows in these tests start on a whole hour and last three minutes, so the
  // rows at half past ten cannot fall into one and show the festival rule alone.
  const Row rows[] = {
      {at(2025, 1, 5, 12), ID::Burger},      // lunch, closed bounds
      {at(2025, 1, 5, 12, 30), ID::Burger},  //
      {at(2025, 1, 5, 18, 30), ID::Cheese},  // dinner
      {at(2025, 12, 25, 12, 10), ID::Pizza}, // food beats the festival day
      {at(2025, 12, 25, 10, 30), ID::ChristmasTree},
      {at(2025, 12, 25, 23, 30), ID::Moon}, // the night beats the whole day
      {at(2025, 2, 14, 10, 30), ID::Bouquet},
      {at(2025, 10, 6, 10, 30), ID::Mooncake},  // lunar 8/15
      {at(2025, 1, 28, 10, 30), ID::Dumplings}, // the lunar year ends on day 29
      {at(2025, 1, 27, 10, 30), std::nullopt},
      {at(1995, 9, 9, 10, 30), ID::Mooncake},  // 1995: the ordinary eighth month…
      {at(1995, 10, 9, 10, 30), std::nullopt}, // …and its leap month: no mooncake
  };
  for (const Row& row : rows)
    EXPECT_EQ(worn(resolver, row.t), row.expected) << row.t.toString(Qt::ISODate).toStdString();
  // The closed end of lunch is 12:30:00; one second later the burger has to be gone.
  EXPECT_NE(worn(resolver, at(2025, 1, 5, 12, 30, 1)), ID::Burger);

  // The moon: tonight's 22:00 to tomorrow's 05:00, last night's before 05:00, both ends in.
  auto moon = [&](const QDateTime& t) -> std::optional<DesktopPetInterval> {
    const auto a = resolver.resolve(t, std::nullopt);
    // Another decoration winning counts as no moon, so the lambda reports what is worn and not
    // merely that a night interval exists.
    if (!a || a->visual.id != ID::Moon) return std::nullopt;
    return a->scheduled;
  };
  // (On a day whose 05:00 has no surprise window of its own, which would win.)
  int d = 1;
  // d is the evening and d + 1 the morning after. The search stops at the first pair whose 05:00
  // shows the moon, and the assertion below fails if there is none.
  while (d < 28 && !moon(at(2025, 3, d + 1, 5)))
    ++d;
  ASSERT_LT(d, 28);
  // One night spans two dates: from 22:00 on day d to 05:00 on day d + 1 is seven hours, or
  // 25,200,000 ms.
  const qint64 ms22 = at(2025, 3, d, 22).toMSecsSinceEpoch();
  const qint64 ms05 = at(2025, 3, d + 1, 5).toMSecsSinceEpoch();
  EXPECT_EQ(moon(at(2025, 3, d, 23, 30)), (DesktopPetInterval{ms22, ms05 - ms22}));
  // After midnight the interval still starts on the evening before. Starting it at midnight would
  // give one night two event keys.
  EXPECT_EQ(moon(at(2025, 3, d + 1, 4, 59)), (DesktopPetInterval{ms22, ms05 - ms22}));
  EXPECT_EQ(moon(at(2025, 3, d + 1, 5)), (DesktopPetInterval{ms22, ms05 - ms22}));
  EXPECT_FALSE(moon(at(2025, 3, d + 1, 5, 0, 1)));

  // Two surprise windows on the same hour: the rule listed first wins.
  const QList<ID> daily{
      ID::PigNose, ID::KissMark,   ID::SweatDrop, ID::Fire,     ID::Crying, ID::ClinkingBeers,
      ID::Carrot,  ID::Mushroom,   ID::Balloon,   ID::Lollipop, ID::Flower, ID::BeerMug,
      ID::Apple,   ID::Watermelon, ID::Sprout,    ID::Crown,    ID::Drink};
  bool found = false;
  // Seventeen daily windows fall on 24 hours, so days with a shared hour are common; the search
  // ends at the first one in July.
  for (int d = 1; d <= 31 && !found; ++d) {
    const QDateTime day = at(2025, 7, d, 0);
    // Maps a window's start to the first rule that claimed it. This depends on daily being listed
    // in the resolver's own order of precedence.
    QMap<qint64, ID> firstAt;
    for (const ID id : daily) {
      const auto w = DesktopPetEmojiDecorationResolver::randomWindows(
          {day.toMSecsSinceEpoch(), 86'400'000}, 1, 180'000,
          QStringLiteral("daily-hourly-") + DesktopPetEmojiDecorations::rawValue(id) + u'-' +
              resolver.dayKey(day),
          3'600'000);
      const qint64 start = w.first().start;
      const int hour =
          QDateTime::fromMSecsSinceEpoch(start, QTimeZone("Asia/Shanghai")).time().hour();
      if (hour == 12 || hour == 18) continue; // food would win
      if (!firstAt.contains(start)) {
        firstAt.insert(start, id);
        continue;
      }
      found = true;
      // One minute in lies well inside the three-minute window. This time is built in the host's
      // zone, so the resolver has to go by the instant and not by the clock fields it carries.
      EXPECT_EQ(worn(resolver, QDateTime::fromMSecsSinceEpoch(start + 60'000)),
                firstAt.value(start));
      break;
    }
  }
  // Without this the test would pass without having compared anything if no two windows met.
  EXPECT_TRUE(found);
}

// The pet asks on every copy and every second: a day is worked out once, and what it answers
// at any moment of it is what a resolver asked first at that moment answers (meals, the
// nights, a surprise window, a festival day, both ends of each, midnight).
TEST(DesktopPetEmojiDecorationResolverTest, ADayIsWorkedOutOnceAndAnswersAsAtEachMoment) {
  // This resolver is carried through all the moments, while a fresh one is made for each, so a
  // stale plan shows as a difference between the two.
  DesktopPetEmojiDecorationResolver kept(kShanghai);
  const auto answer = [](DesktopPetEmojiDecorationResolver& resolver, const QDateTime& t) {
    const auto a = resolver.resolve(t, std::nullopt);
    // The interval is compared along with the decoration, which catches a kept plan that has the
    // right emoji but the wrong window.
    return a ? std::optional(std::pair{a->visual.id, a->scheduled}) : std::nullopt;
  };
  QList<QDateTime> moments;
  for (const QDate day : {QDate(2025, 12, 24), QDate(2025, 12, 25), QDate(2025, 1, 28)}) {
    const QDateTime midnight(day, QTime(0, 0), QTimeZone("Asia/Shanghai"));
    // Steps of three minutes hit both the start and the end of a three-minute window that begins
    // on the hour.
    for (int minute = 0; minute < 24 * 60; minute += 3)
      moments.append(midnight.addSecs(minute * 60));
    // Seconds around the closed bounds: 05:00 for the night, 12:00 and 12:30 for lunch, 18:30 for
    // dinner, then the last second before 22:00 and before midnight.
    for (const int s : {5 * 3600 - 1, 5 * 3600, 5 * 3600 + 1, 12 * 3600, 12 * 3600 + 1800,
                        12 * 3600 + 1801, 18 * 3600 + 1800, 22 * 3600 - 1, 86399})
      moments.append(midnight.addSecs(s));
    // 23:59:59.999 still belongs to the day that is ending.
    moments.append(midnight.addMSecs(86'400'000 - 1));
  }
  for (const QDateTime& t : moments) {
    DesktopPetEmojiDecorationResolver fresh(kShanghai);
    ASSERT_EQ(answer(kept, t), answer(fresh, t)) << t.toString(Qt::ISODate).toStdString();
  }
  // One plan per day for 1,470 questions: 490 moments on each of three days.
  EXPECT_EQ(kept.dayPlansMade(), 3);
  EXPECT_EQ(worn(kept, at(2025, 12, 25, 10, 30)), ID::ChristmasTree); // a day seen before
  // Going back to 25 December after 28 January makes a fourth plan, so days seen earlier are not
  // kept.
  EXPECT_EQ(kept.dayPlansMade(), 4);
}

TEST(DesktopPetEmojiDecorationResolverTest, AForcedSelectionWinsEverywhere) {
  DesktopPetEmojiDecorationResolver resolver(kShanghai);
  // Unforced, this moment would give the pizza, which already beats the festival day.
  const auto activity = resolver.resolve(at(2025, 12, 25, 12, 10), ID::SpiderWeb);
  ASSERT_TRUE(activity);
  EXPECT_TRUE(activity->isForced());
  EXPECT_EQ(activity->visual, DesktopPetEmojiDecorations::visual(ID::SpiderWeb));
  // A forced activity has no window, so its key carries no times and stays the same whenever it is
  // asked for.
  EXPECT_EQ(activity->eventKey(), "debug-spiderWeb");
}

TEST(DesktopPetEmojiDecorationRulesTest, CrownFilterRevealAndTheListToDraw) {
  using namespace DesktopPetEmojiDecorationRules;
  const DesktopPetInterval window{1'000'000, 180'000};
  auto scheduled = [&](ID id) {
    return DesktopPetEmojiDecorationActivity{DesktopPetEmojiDecorations::visual(id), window};
  };
  // A worn crown hides the head group only.
  for (const ID id : {ID::Crown, ID::Fire, ID::Carrot, ID::SweatDrop, ID::Flower})
    EXPECT_FALSE(crownFiltered(scheduled(id), true)) << int(id);
  for (const ID id : {ID::Moon, ID::Burger, ID::Bouquet})
    EXPECT_TRUE(crownFiltered(scheduled(id), true)) << int(id);
  // With no crown worn, even a head decoration passes.
  EXPECT_TRUE(crownFiltered(scheduled(ID::Fire), false));

  // A docked, untouched pet comes out once per occurrence and never for a forced one.
  const RevealInputs docked{.docked = true};
  const QString key = scheduled(ID::Moon).eventKey();
  // The second argument is the key of the occurrence already revealed. None, or the key of another
  // window, lets the pet come out; the same key holds it back.
  EXPECT_TRUE(revealsFor(scheduled(ID::Moon), std::nullopt, docked));
  EXPECT_FALSE(revealsFor(scheduled(ID::Moon), key, docked));
  EXPECT_TRUE(revealsFor(scheduled(ID::Moon), QStringLiteral("scheduled-moon-1-2"), docked));
  EXPECT_FALSE(revealsFor(
      DesktopPetEmojiDecorationActivity{DesktopPetEmojiDecorations::visual(ID::Moon), std::nullopt},
      std::nullopt, docked));
  // Each of these alone prevents the reveal although no key is recorded: not docked, already
  // expanded, being dragged, or attached.
  for (const RevealInputs in : {RevealInputs{}, RevealInputs{.docked = true, .hoverExpanded = true},
                                RevealInputs{.docked = true, .dragging = true},
                                RevealInputs{.docked = true, .attached = true}})
    EXPECT_FALSE(revealsFor(scheduled(ID::Moon), std::nullopt, in));

  const auto v = [](ID id) { return DesktopPetEmojiDecorations::visual(id); };
  using L = QList<DesktopPetEmojiDecorationVisual>;
  struct Row {
    DrawInputs in;
    L expected;
  };
  // The crown is listed after the moon but removes the fire. Dragging replaces the activity with
  // the tongue, and a worn crown takes the tongue's place. An attached pet keeps only its crown,
  // while peeking, a floating shower or a temporary hide removes even that.
  const Row rows[] = {
      {{.active = v(ID::Moon)}, L{v(ID::Moon)}},
      {{.crownWorn = true, .active = v(ID::Moon)}, L{v(ID::Moon), v(ID::Crown)}},
      {{.crownWorn = true, .active = v(ID::Fire)}, L{v(ID::Crown)}},
      {{.state = State::Dragging, .active = v(ID::Moon)}, L{v(ID::Tongue)}},
      {{.state = State::Dragging, .crownWorn = true, .active = v(ID::Moon)}, L{v(ID::Crown)}},
      {{.mode = Mode::AttachedDecorative,
        .state = State::Perched,
        .attached = true,
        .active = v(ID::Moon)},
       L{}},
      {{.mode = Mode::AttachedDecorative,
        .state = State::Perched,
        .attached = true,
        .crownWorn = true,
        .active = v(ID::Moon)},
       L{v(ID::Crown)}},
      {{.state = State::HiddenPeek, .crownWorn = true, .active = v(ID::Moon)}, L{}},
      {{.crownWorn = true, .floatingPresentationActive = true, .active = v(ID::Moon)}, L{}},
      {{.crownWorn = true, .temporaryHidePlaying = true}, L{}},
  };
  for (const Row& row : rows)
    EXPECT_EQ(decorationsToDraw(row.in), row.expected);
}

} // namespace
} // namespace olvu

namespace olvu {
namespace {

// Feeds each decoration into the frame inputs and reads back eyes and mouth. Three change the
// eyes, and fire and crying also take the mouth away; typing or a shower cancels the change.
TEST(DesktopPetDecoratedFaceTest, SomeDecorationsChangeTheFaceUnlessTypingOrAShowerHoldsIt) {
  using E = DesktopPetEyeStyle;
  struct Row {
    std::optional<ID> decoration;
    bool typing, shower;
    E eyes;
    bool mouthless;
  };
  const Row rows[] = {
      {ID::Fire, false, false, E::AngryFlare, true},
      {ID::Crying, false, false, E::Crying, true},
      {ID::SweatDrop, false, false, E::SpeechlessSweat, false},
      {ID::Fire, true, false, E::Open, false}, // typing wins
      {ID::Fire, false, true, E::Open, false}, // a shower leaves the face alone
      {ID::Burger, false, false, E::Open, false},
      {std::nullopt, false, false, E::Open, false},
  };
  const DesktopPetSpriteFrame plain = currentDesktopPetFrame({});
  for (const Row& row : rows) {
    // Made anew for each row, so nothing carries over from the row before.
    DesktopPetFrameInputs in;
    in.decoration = row.decoration;
    in.typingPresentation = row.typing;
    in.floatingEmojiPresentation = row.shower;
    const DesktopPetSpriteFrame frame = currentDesktopPetFrame(in);
    // The bouquet only stands in for an absent decoration in the failure message.
    EXPECT_EQ(frame.eyeStyle, row.eyes) << int(row.decoration.value_or(ID::Bouquet));
    // The default frame is the baseline: should it have no mouth already, none is expected in the
    // other rows either.
    EXPECT_EQ(frame.mouthStyle == DesktopPetMouthStyle::None,
              row.mouthless || plain.mouthStyle == DesktopPetMouthStyle::None);
  }
}

} // namespace
} // namespace olvu
