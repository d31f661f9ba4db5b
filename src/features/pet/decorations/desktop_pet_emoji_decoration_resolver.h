#pragma once

#include "features/pet/decorations/desktop_pet_emoji_decoration.h"
#include "foundation/civil_calendar.h"

#include <QDateTime>
#include <QList>

#include <optional>
#include <utility>

namespace olvu {

// Which decoration the calendar and the clock give at an instant, and over which interval:
// festival days, the moon at night, a food item at lunch and dinner and one short surprise a
// day for each small item. A pure function of the instant and the calendars; the same day
// always gives the same choices. Used on one thread.
class DesktopPetEmojiDecorationResolver {
public:
  // `calendar` is the user's; the lunar calendar takes its zone and locale now. With
  // `followsSystem` the user's calendar reads the system's zone and locale again on each use.
  explicit DesktopPetEmojiDecorationResolver(CivilCalendar::Settings calendar,
                                             bool followsSystem = false);
  // The user's calendar with the system's settings, following later changes.
  static DesktopPetEmojiDecorationResolver followingSystem();

  // A forced selection wins over everything; then food; then the shortest active interval of
  // the rules (within 0.5 s the rule listed first).
  std::optional<DesktopPetEmojiDecorationActivity>
  resolve(const QDateTime& now, std::optional<DesktopPetEmojiDecorationID> forced);

  // The user's calendar, brought up to date with the system's settings when it follows them.
  const CivilCalendar& calendar();

  // The day's (lunch, dinner) items.
  std::pair<DesktopPetEmojiDecorationID, DesktopPetEmojiDecorationID>
  foodPair(const QDateTime& now);
  // "2025-1-5" in the user's calendar.
  QString dayKey(const QDateTime& now);
  // `count` windows of `duration` starting on whole slots of the interval, seeded by the key,
  // never intersecting, sorted by start.
  static QList<DesktopPetInterval> randomWindows(const DesktopPetInterval& in, int count,
                                                 qint64 duration, const QString& seedKey,
                                                 qint64 slotLength);
  // How many days' plans were worked out (each day once, unless the calendar changes).
  int dayPlansMade() const { return dayPlansMade_; }

private:
  // A rule's times on one day: all of it, or the windows that hold it (in the order asked).
  struct RuleTimes {
    bool allDay = false;
    QList<DesktopPetInterval> windows;
  };
  // What one day of the calendar (and of the lunar one) holds: the meals and each rule's times.
  struct DayPlan {
    qint64 start = 0, end = 0; // the instants it holds for: [start, end)
    std::optional<DesktopPetInterval> wholeDay;
    std::optional<std::pair<DesktopPetInterval, DesktopPetInterval>> meals;
    std::pair<DesktopPetEmojiDecorationID, DesktopPetEmojiDecorationID> foodItems{};
    QList<RuleTimes> rules;
  };
  const DayPlan& planFor(qint64 now);
  DayPlan makePlan(qint64 now);
  // The instants of `now`'s day in `calendar`: [start, end), none when it cannot tell.
  static std::optional<std::pair<qint64, qint64>> daySpan(const CivilCalendar& calendar,
                                                          qint64 now);
  struct Candidate {
    DesktopPetEmojiDecorationActivity activity;
    qint64 duration = 0;
    int sortIndex = 0;
  };
  std::optional<Candidate> foodCandidate(const DayPlan& plan, qint64 now);
  RuleTimes ruleTimes(int rule, qint64 now);
  std::optional<DesktopPetInterval> wholeDay(qint64 now);
  QList<DesktopPetInterval> nightly(qint64 now, int startHour, int endHour);
  bool matchesLunar(qint64 now, int month, int day);
  bool isLunarNewYearsEve(qint64 now);

  CivilCalendar calendar_;
  CivilCalendar lunar_;
  bool followsSystem_;
  std::optional<DayPlan> plan_;
  int dayPlansMade_ = 0;
};

} // namespace olvu
