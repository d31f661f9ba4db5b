/*
 * Places one window per kind in each calendar week and tells the caller when to play it. The
 * generator is seeded from the kind and the week key, so the windows can be worked out again at
 * any time and need no storage. The schedule holds no changing state; the trigger keeps the
 * upcoming windows and the keys of those already played, and asks the schedule for a new window
 * whenever an entry is missing, passed or used.
 */
#include "features/pet/decorations/desktop_pet_floating_emoji_schedule.h"

#include "features/pet/decorations/desktop_pet_seeded_random.h"
#include "foundation/civil_calendar.h"

#include <algorithm>

namespace olvu {

using Kind = DesktopPetFloatingEmojiEffectKind;

// These texts go into the seeds and the event keys, so changing one moves that kind's windows.
QString DesktopPetFloatingEmojiEffectKinds::rawValue(Kind kind) {
  switch (kind) {
  case Kind::Snow:
    return QStringLiteral("snow");
  case Kind::PinkSnow:
    return QStringLiteral("pinkSnow");
  case Kind::Sparkle:
    return QStringLiteral("sparkle");
  }
  return {};
}

std::optional<Kind> DesktopPetFloatingEmojiEffectKinds::fromRawValue(const QString& raw) {
  for (const Kind kind : kDesktopPetFloatingEmojiEffectKinds)
    if (rawValue(kind) == raw) return kind;
  return std::nullopt;
}

QString DesktopPetFloatingEmojiWeeklySchedule::weekKey(qint64 t) const {
  const auto f = calendar ? calendar->fields(t) : std::nullopt;
  // Without calendar fields every week shares the key 0-0, and so the same seed for a kind.
  return f ? QStringLiteral("%1-%2").arg(f->weekYear).arg(f->weekOfYear) : QStringLiteral("0-0");
}

std::optional<DesktopPetInterval>
DesktopPetFloatingEmojiWeeklySchedule::weekContaining(qint64 t) const {
  if (!calendar) return std::nullopt;
  const auto span = calendar->weekContaining(t);
  if (!span) return std::nullopt;
  return DesktopPetInterval{span->start, span->end - span->start};
}

std::optional<DesktopPetInterval> DesktopPetFloatingEmojiWeeklySchedule::randomWindow(
    Kind kind, const DesktopPetInterval& week, const QList<DesktopPetInterval>& avoiding) const {
  if (windowDuration <= 0 || slotLength <= 0 || windowDuration >= week.duration)
    return std::nullopt;
  // Highest slot index, not the number of slots: a week of 604,800,000 ms gives 10077, whose
  // window ends exactly with the week.
  const qint64 slotCount = std::max<qint64>((week.duration - windowDuration) / slotLength, 0);
  auto slot = [&](qint64 i) {
    return DesktopPetInterval{week.start + i * slotLength, windowDuration};
  };
  auto free = [&](const DesktopPetInterval& w) {
    return std::none_of(avoiding.begin(), avoiding.end(),
                        [&](const auto& a) { return a.intersects(w); });
  };
  DesktopPetSeededGenerator generator(DesktopPetSeededRandom::seed(
      QStringLiteral("weekly-floating-") + DesktopPetFloatingEmojiEffectKinds::rawValue(kind) +
      u'-' + weekKey(week.start)));
  // Random tries are capped, here at 10077 / 8 = 1259, so a crowded week cannot keep the loop
  // running.
  const qint64 attempts = std::max<qint64>(slotCount, 512) / 8;
  const auto count = std::uint64_t(slotCount) + 1;
  for (qint64 a = 0; a < attempts; ++a) {
    const qint64 index = count < 2 ? 0 : qint64(generator.next() % count);
    if (const DesktopPetInterval w = slot(index); free(w)) return w;
  }
  // When the tries find no room, the earliest free slot is taken, so the result is empty only if
  // every slot is blocked.
  for (qint64 i = 0; i <= slotCount; ++i)
    if (const DesktopPetInterval w = slot(i); free(w)) return w;
  return std::nullopt;
}

QHash<Kind, DesktopPetInterval>
DesktopPetFloatingEmojiWeeklySchedule::intervals(const DesktopPetInterval& week) const {
  QHash<Kind, DesktopPetInterval> map;
  QList<DesktopPetInterval> avoid;
  // Each window is placed around those before it, so a change in the order of kinds can move the
  // later ones.
  for (const Kind kind : kDesktopPetFloatingEmojiEffectKinds) {
    if (const auto w = randomWindow(kind, week, avoid)) {
      map.insert(kind, *w);
      avoid.append(*w);
    }
  }
  return map;
}

std::optional<DesktopPetInterval>
DesktopPetFloatingEmojiWeeklySchedule::nextInterval(Kind kind, qint64 after) const {
  if (const auto week = weekContaining(after)) {
    const auto map = intervals(*week);
    // A window that is already open still counts; one whose end equals `after` does not.
    if (const auto found = map.constFind(kind); found != map.cend() && after < found->end())
      return *found;
  }
  if (!calendar) return std::nullopt;
  const std::optional<qint64> later = calendar->addWeeks(after, 1);
  if (!later) return std::nullopt;
  const auto week = weekContaining(*later);
  if (!week) return std::nullopt;
  const auto map = intervals(*week);
  if (!map.contains(kind)) return std::nullopt;
  return map.value(kind);
}

QString DesktopPetFloatingEmojiWeeklySchedule::eventKey(Kind kind,
                                                        const DesktopPetInterval& interval) {
  return QStringLiteral("scheduled-floating-emoji-") +
         DesktopPetFloatingEmojiEffectKinds::rawValue(kind) + u'-' + interval.keyText();
}

void DesktopPetFloatingEmojiTrigger::reschedule(
    const DesktopPetFloatingEmojiWeeklySchedule& schedule, qint64 after) {
  // The played keys stay, so a window that comes back into the table is not played twice.
  table_.clear();
  for (const Kind kind : kDesktopPetFloatingEmojiEffectKinds)
    if (const auto w = schedule.nextInterval(kind, after)) table_.insert(kind, *w);
}

std::optional<Kind>
DesktopPetFloatingEmojiTrigger::poll(const DesktopPetFloatingEmojiWeeklySchedule& schedule,
                                     qint64 now, bool canStart) {
  if (table_.isEmpty()) reschedule(schedule, now);
  for (const Kind kind : kDesktopPetFloatingEmojiEffectKinds)
    if (!table_.contains(kind))
      if (const auto w = schedule.nextInterval(kind, now)) table_.insert(kind, *w);
  for (const Kind kind : kDesktopPetFloatingEmojiEffectKinds) {
    if (!table_.contains(kind)) continue;
    // A copy, because the entry is still needed after its removal from the table.
    const DesktopPetInterval entry = table_.value(kind);
    if (now >= entry.end()) {
      table_.remove(kind);
      if (const auto w = schedule.nextInterval(kind, now)) table_.insert(kind, *w);
      continue;
    }
    if (now < entry.start) continue;
    const QString key = DesktopPetFloatingEmojiWeeklySchedule::eventKey(kind, entry);
    // Reached when the table was rebuilt while a played window was still open; the entry stays
    // until it passes.
    if (usedKeys_.contains(key)) continue;
    // Neither the key nor the table has been touched yet, so the window remains available until it
    // ends.
    if (!canStart) return std::nullopt;
    usedKeys_.insert(key);
    table_.remove(kind);
    // Asking from the window's end rather than from now skips the window just played.
    if (const auto w = schedule.nextInterval(kind, entry.end())) table_.insert(kind, *w);
    return kind;
  }
  return std::nullopt;
}

} // namespace olvu
