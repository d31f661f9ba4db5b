/*
 * Turns an instant into at most one decoration and the interval it is active over. A forced choice
 * is answered at once; otherwise resolve() lets calendar() pick up system changes, takes the day's
 * plan, tries the meals and then weighs the rules by interval length. The plan is the shared
 * state: planFor() keeps one and makes it again when the instant leaves its span or calendar() has
 * dropped it. Random choices are seeded from text that names the day, so a plan rebuilt for the
 * same day comes out the same.
 */
#include "features/pet/decorations/desktop_pet_emoji_decoration_resolver.h"

#include "features/pet/decorations/desktop_pet_seeded_random.h"

#include <algorithm>

namespace olvu {

namespace {

using ID = DesktopPetEmojiDecorationID;

enum class Schedule { SolarDate, LunarDate, DailyWindow, Nightly, LunarNewYearsEve };
// A daily window and the lunar new year's eve need no numbers, so their rows leave a and b at 0.
struct Rule {
  ID id;
  Schedule schedule;
  int a = 0; // month, or start hour
  int b = 0; // day, or end hour
};

// In priority order.
constexpr Rule kRules[] = {
    {ID::Bouquet, Schedule::SolarDate, 2, 14},   {ID::Mooncake, Schedule::LunarDate, 8, 15},
    {ID::Dumplings, Schedule::LunarNewYearsEve}, {ID::PigNose, Schedule::DailyWindow},
    {ID::KissMark, Schedule::DailyWindow},       {ID::SweatDrop, Schedule::DailyWindow},
    {ID::Fire, Schedule::DailyWindow},           {ID::Crying, Schedule::DailyWindow},
    {ID::ClinkingBeers, Schedule::DailyWindow},  {ID::Carrot, Schedule::DailyWindow},
    {ID::Mushroom, Schedule::DailyWindow},       {ID::Balloon, Schedule::DailyWindow},
    {ID::Lollipop, Schedule::DailyWindow},       {ID::Flower, Schedule::DailyWindow},
    {ID::BeerMug, Schedule::DailyWindow},        {ID::Apple, Schedule::DailyWindow},
    {ID::Moon, Schedule::Nightly, 22, 5},        {ID::Watermelon, Schedule::DailyWindow},
    {ID::Sprout, Schedule::DailyWindow},         {ID::ChristmasTree, Schedule::SolarDate, 12, 25},
    {ID::Crown, Schedule::DailyWindow},          {ID::Drink, Schedule::DailyWindow},
};
// Row order matters twice: it breaks ties in resolve(), and a plan's rule times are matched to
// their row by position.
static_assert(std::size(kRules) == 22);

constexpr ID kFoodItems[] = {ID::Burger, ID::Cheese,   ID::Spaghetti, ID::HotDog, ID::Fries,
                             ID::Bento,  ID::Sandwich, ID::Salad,     ID::Pizza,  ID::Sushi};

// All lengths here are in milliseconds, the unit of DesktopPetInterval.
constexpr qint64 kSecond = 1000;
// A fixed 24 hours, whatever the local day's real length; daySpan() measures the real one.
constexpr qint64 kDay = 86400 * kSecond;
constexpr qint64 kSurprise = 180 * kSecond;
constexpr qint64 kMeal = 1800 * kSecond;
constexpr qint64 kHourSlot = 3600 * kSecond;
constexpr qint64 kSameLength = 500; // ms

} // namespace

DesktopPetEmojiDecorationResolver::DesktopPetEmojiDecorationResolver(
    CivilCalendar::Settings calendar, bool followsSystem)
    : calendar_(CivilCalendar::Kind::Gregorian, calendar),
      lunar_(CivilCalendar::Kind::Chinese, calendar), followsSystem_(followsSystem) {}

DesktopPetEmojiDecorationResolver DesktopPetEmojiDecorationResolver::followingSystem() {
  return DesktopPetEmojiDecorationResolver(CivilCalendar::systemSettings(), true);
}

// May drop the kept plan, so a reference obtained from planFor() must not be held across this
// call.
const CivilCalendar& DesktopPetEmojiDecorationResolver::calendar() {
  // Another zone or locale gives other days: the day kept is worked out again.
  if (followsSystem_ && calendar_.follow(CivilCalendar::systemSettings())) plan_.reset();
  return calendar_;
}

std::optional<DesktopPetEmojiDecorationActivity>
DesktopPetEmojiDecorationResolver::resolve(const QDateTime& nowDate,
                                           std::optional<DesktopPetEmojiDecorationID> forced) {
  // With no interval the activity counts as forced, and no calendar or plan is touched.
  if (forced)
    return DesktopPetEmojiDecorationActivity{DesktopPetEmojiDecorations::visual(*forced),
                                             std::nullopt};
  (void)calendar();
  const qint64 now = nowDate.toMSecsSinceEpoch();
  // Must come after calendar(), so that a change of zone or locale has already dropped the old
  // plan.
  const DayPlan& plan = planFor(now);
  // Food returns before any rule is looked at: at 12:02 it wins even over a surprise running from
  // 12:00 to 12:03.
  if (std::optional<Candidate> food = foodCandidate(plan, now)) return food->activity;
  std::optional<Candidate> best;
  for (int i = 0; i < int(plan.rules.size()); ++i) {
    const RuleTimes& times = plan.rules[i];
    std::optional<DesktopPetInterval> interval;
    if (times.allDay)
      interval = plan.wholeDay;
    else
      for (const DesktopPetInterval& w : times.windows)
        if (w.contains(now)) {
          // The first window that holds the instant is taken, so the order of the list decides if
          // two of them do.
          interval = w;
          break;
        }
    // Also passes over an all-day rule when the day's start could not be told.
    if (!interval) continue;
    Candidate candidate{
        {DesktopPetEmojiDecorations::visual(kRules[i].id), interval}, interval->duration, i};
    if (!best) {
      best = candidate;
      continue;
    }
    // Shorter intervals win so that brief events show through long ones: at 23:00 on a festival
    // day the moon's 7 hours beat the festival's 24, and a 3 minute surprise beats both. Two
    // surprises differ by 0, which is within the tolerance, so the earlier row stays.
    const qint64 difference = candidate.duration - best->duration;
    if (difference < -kSameLength || difference > kSameLength) {
      if (candidate.duration < best->duration) best = candidate;
    } else if (candidate.sortIndex < best->sortIndex) {
      best = candidate;
    }
  }
  if (!best) return std::nullopt;
  return best->activity;
}

std::optional<std::pair<qint64, qint64>>
DesktopPetEmojiDecorationResolver::daySpan(const CivilCalendar& calendar, qint64 now) {
  // The end is the start of the next calendar day, not the start plus 24 hours, so a day shortened
  // or lengthened by a clock change keeps its true bounds.
  const std::optional<qint64> start = calendar.startOfDay(now);
  const std::optional<qint64> tomorrow = start ? calendar.addDays(*start, 1) : std::nullopt;
  const std::optional<qint64> end = tomorrow ? calendar.startOfDay(*tomorrow) : std::nullopt;
  if (!end || !(*start <= now && now < *end)) return std::nullopt;
  return std::pair{*start, *end};
}

const DesktopPetEmojiDecorationResolver::DayPlan&
DesktopPetEmojiDecorationResolver::planFor(qint64 now) {
  // The span is half open, so the exact start of the next day already makes a new plan. A plan
  // with start equal to end fails this test for every instant and is made again on each call.
  if (!plan_ || now < plan_->start || now >= plan_->end) plan_ = makePlan(now);
  return *plan_;
}

DesktopPetEmojiDecorationResolver::DayPlan DesktopPetEmojiDecorationResolver::makePlan(qint64 now) {
  ++dayPlansMade_;
  DayPlan plan;
  // Held for the instants that are on the same day in both calendars (the lunar one keeps the
  // zone it was made with); a day neither can tell holds for this instant alone.
  const auto day = daySpan(calendar_, now);
  const auto lunarDay = daySpan(lunar_, now);
  if (day && lunarDay) {
    // Only the overlap of both days is kept. If the lunar day begins three hours after the user's,
    // a plan made at 10:00 holds from 03:00 to the user's midnight.
    plan.start = std::max(day->first, lunarDay->first);
    plan.end = std::min(day->second, lunarDay->second);
  } else {
    plan.start = plan.end = now;
  }
  plan.wholeDay = wholeDay(now);
  const std::optional<qint64> lunchStart = calendar_.atHour(now, 12);
  const std::optional<qint64> dinnerStart = calendar_.atHour(now, 18);
  // The meals and their items are set together; foodCandidate() reads the items only when the
  // meals are present.
  if (lunchStart && dinnerStart) {
    plan.meals =
        std::pair{DesktopPetInterval{*lunchStart, kMeal}, DesktopPetInterval{*dinnerStart, kMeal}};
    plan.foodItems = foodPair(QDateTime::fromMSecsSinceEpoch(now));
  }
  // Appended in row order, which is what lets resolve() use one index for the plan and for kRules.
  for (int i = 0; i < int(std::size(kRules)); ++i)
    plan.rules.append(ruleTimes(i, now));
  return plan;
}

// The text feeds the random seeds, so changing its form would change every day's choices. Days
// whose fields cannot be read share the one fallback key.
QString DesktopPetEmojiDecorationResolver::dayKey(const QDateTime& now) {
  const auto f = calendar().fields(now.toMSecsSinceEpoch());
  if (!f) return QStringLiteral("0-0-0");
  return QStringLiteral("%1-%2-%3").arg(f->year).arg(f->month).arg(f->day);
}

std::pair<DesktopPetEmojiDecorationID, DesktopPetEmojiDecorationID>
DesktopPetEmojiDecorationResolver::foodPair(const QDateTime& now) {
  // The list is shuffled whole and its first two taken, so lunch and dinner are never the same
  // item. The order of kFoodItems is part of the result.
  QList<ID> items(std::begin(kFoodItems), std::end(kFoodItems));
  DesktopPetSeededGenerator generator(
      DesktopPetSeededRandom::seed(QStringLiteral("food-") + dayKey(now)));
  generator.shuffle(items);
  return {items[0], items[1]};
}

std::optional<DesktopPetEmojiDecorationResolver::Candidate>
DesktopPetEmojiDecorationResolver::foodCandidate(const DayPlan& plan, qint64 now) {
  if (!plan.meals) return std::nullopt;
  const auto& [lunch, dinner] = *plan.meals;
  // Meals last 30 minutes with closed bounds, so 12:30:00.000 is still lunch and the next
  // millisecond is not.
  const bool atLunch = lunch.contains(now);
  if (!atLunch && !dinner.contains(now)) return std::nullopt;
  const auto [lunchItem, dinnerItem] = plan.foodItems;
  const DesktopPetInterval meal = atLunch ? lunch : dinner;
  // resolve() returns this candidate directly, so its length and index are not compared with those
  // of the rules.
  return Candidate{{DesktopPetEmojiDecorations::visual(atLunch ? lunchItem : dinnerItem), meal},
                   meal.duration,
                   atLunch ? 10000 : 10001};
}

std::optional<DesktopPetInterval> DesktopPetEmojiDecorationResolver::wholeDay(qint64 now) {
  const std::optional<qint64> start = calendar_.startOfDay(now);
  if (!start) return std::nullopt;
  // Closed at its end like any interval, so it also contains the following midnight; the plan's
  // half-open span is what ends the day.
  return DesktopPetInterval{*start, kDay};
}

DesktopPetEmojiDecorationResolver::RuleTimes
DesktopPetEmojiDecorationResolver::ruleTimes(int index, qint64 now) {
  const Rule& rule = kRules[index];
  RuleTimes times;
  switch (rule.schedule) {
  case Schedule::SolarDate: {
    const auto f = calendar_.fields(now);
    // False when the fields cannot be read. An all-day rule is decided by the date alone, and
    // resolve() does not test its interval against the instant.
    times.allDay = f && f->month == rule.a && f->day == rule.b;
    break;
  }
  case Schedule::LunarDate:
    times.allDay = matchesLunar(now, rule.a, rule.b);
    break;
  case Schedule::LunarNewYearsEve:
    times.allDay = isLunarNewYearsEve(now);
    break;
  case Schedule::Nightly:
    times.windows = nightly(now, rule.a, rule.b);
    break;
  case Schedule::DailyWindow: {
    const std::optional<DesktopPetInterval> day = wholeDay(now);
    if (!day) break;
    // The key names both the rule and the day, for instance "daily-hourly-clinkingBeers-2025-1-5",
    // so rules draw apart from each other and each draws anew every day.
    const QString key = QStringLiteral("daily-hourly-") +
                        DesktopPetEmojiDecorations::rawValue(rule.id) + u'-' +
                        dayKey(QDateTime::fromMSecsSinceEpoch(now));
    // One 3 minute window on a whole hour slot counted from the start of the day.
    times.windows = randomWindows(*day, 1, kSurprise, key, kHourSlot);
    break;
  }
  }
  return times;
}

bool DesktopPetEmojiDecorationResolver::matchesLunar(qint64 now, int month, int day) {
  const auto f = lunar_.fields(now);
  // The leap month is left out, so a year with that month twice has the festival once.
  return f && f->month == month && f->day == day && !f->isLeapMonth;
}

bool DesktopPetEmojiDecorationResolver::isLunarNewYearsEve(qint64 now) {
  const std::optional<qint64> today = calendar_.startOfDay(now);
  if (!today) return false;
  // The last lunar month can have 29 or 30 days, so no fixed day number marks its end; the eve is
  // the day whose tomorrow is the first of the first month.
  const std::optional<qint64> tomorrow = calendar_.addDays(*today, 1);
  if (!tomorrow) return false;
  const auto a = lunar_.fields(*today), b = lunar_.fields(*tomorrow);
  return a && b && a->month == 12 && !a->isLeapMonth && b->month == 1 && b->day == 1 &&
         !b->isLeapMonth;
}

// Tonight's and last night's, in that order.
QList<DesktopPetInterval> DesktopPetEmojiDecorationResolver::nightly(qint64 now, int startHour,
                                                                     int endHour) {
  const std::optional<qint64> today = calendar_.startOfDay(now);
  if (!today) return {};
  const std::optional<qint64> tonight = calendar_.atHour(*today, startHour);
  const std::optional<qint64> todayEnd = calendar_.atHour(*today, endHour);
  const std::optional<qint64> yesterday = calendar_.addDays(*today, -1);
  // Two nights are needed because one spans midnight. With 22 and 5, at 02:00 on the 10th
  // tonight's runs from the 10th 22:00 to the 11th 05:00, and only last night's, from the 9th
  // 22:00 to the 10th 05:00, holds the instant.
  if (!tonight || !todayEnd || !yesterday) return {};
  const std::optional<qint64> lastNight = calendar_.atHour(*yesterday, startHour);
  const std::optional<qint64> tonightEnd = calendar_.addDays(*todayEnd, 1);
  if (!lastNight || !tonightEnd) return {};
  QList<DesktopPetInterval> nights;
  for (const DesktopPetInterval night : {DesktopPetInterval{*tonight, *tonightEnd - *tonight},
                                         DesktopPetInterval{*lastNight, *todayEnd - *lastNight}})
    if (night.duration >= 0) nights.append(night);
  // A night of negative length was left out, since its end would lie before its start.
  return nights;
}

QList<DesktopPetInterval>
DesktopPetEmojiDecorationResolver::randomWindows(const DesktopPetInterval& in, int count,
                                                 qint64 duration, const QString& seedKey,
                                                 qint64 slotLength) {
  QList<DesktopPetInterval> chosen;
  if (count < 1 || duration <= 0 || duration >= in.duration || slotLength <= 0) return chosen;
  // The last slot whose window still fits. For a day of 86400 s, a window of 180 s and slots of
  // 3600 s this is 86220 / 3600 = 23, which gives 24 choices, 0 to 23.
  const qint64 slots = std::max<qint64>((in.duration - duration) / slotLength, 0);
  const auto choices = std::uint64_t(slots) + 1;
  DesktopPetSeededGenerator generator(DesktopPetSeededRandom::seed(seedKey));
  // At most 80 draws per wanted window, so a crowded interval ends the loop with fewer windows
  // than asked for.
  for (int attempts = 0; chosen.size() < count && attempts < count * 80; ++attempts) {
    const std::uint64_t k = choices >= 2 ? generator.next() % choices : 0;
    const DesktopPetInterval candidate{in.start + slotLength * qint64(k), duration};
    // Windows that merely touch count as a clash, so two accepted ones always have a gap between
    // them.
    const bool clash = std::any_of(chosen.begin(), chosen.end(),
                                   [&](const auto& w) { return w.intersects(candidate); });
    if (!clash) chosen.append(candidate);
  }
  std::sort(chosen.begin(), chosen.end(),
            [](const auto& a, const auto& b) { return a.start < b.start; });
  return chosen;
}

} // namespace olvu
