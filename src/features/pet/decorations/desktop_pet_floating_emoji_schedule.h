#pragma once

#include "features/pet/decorations/desktop_pet_emoji_decoration.h"

#include <QHash>
#include <QSet>

#include <array>
#include <optional>

namespace olvu {

class CivilCalendar;

// What falls in a floating emoji effect; the order is the order of placement and of checks.
enum class DesktopPetFloatingEmojiEffectKind { Snow, PinkSnow, Sparkle };
inline constexpr std::array kDesktopPetFloatingEmojiEffectKinds{
    DesktopPetFloatingEmojiEffectKind::Snow, DesktopPetFloatingEmojiEffectKind::PinkSnow,
    DesktopPetFloatingEmojiEffectKind::Sparkle};

namespace DesktopPetFloatingEmojiEffectKinds {
QString rawValue(DesktopPetFloatingEmojiEffectKind kind);
std::optional<DesktopPetFloatingEmojiEffectKind> fromRawValue(const QString& raw);
} // namespace DesktopPetFloatingEmojiEffectKinds

// One trigger window per kind and calendar week, at a reproducible whole minute of the week
// (any day, any hour), the three never intersecting. Pure over the calendar it is given.
struct DesktopPetFloatingEmojiWeeklySchedule {
  const CivilCalendar* calendar = nullptr;
  qint64 windowDuration = 180'000; // ms
  qint64 slotLength = 60'000;      // ms

  // "<week-based year>-<week>" of the week containing `t`.
  QString weekKey(qint64 t) const;
  std::optional<DesktopPetInterval> randomWindow(DesktopPetFloatingEmojiEffectKind kind,
                                                 const DesktopPetInterval& week,
                                                 const QList<DesktopPetInterval>& avoiding) const;
  QHash<DesktopPetFloatingEmojiEffectKind, DesktopPetInterval>
  intervals(const DesktopPetInterval& week) const;
  // The kind's window of this week while it has not ended, else that of the next week.
  std::optional<DesktopPetInterval> nextInterval(DesktopPetFloatingEmojiEffectKind kind,
                                                 qint64 after) const;
  std::optional<DesktopPetInterval> weekContaining(qint64 t) const;
  static QString eventKey(DesktopPetFloatingEmojiEffectKind kind,
                          const DesktopPetInterval& interval);
};

// The poll's memory: the next window of each kind and the windows already played (never
// forgotten while the app runs, so a rebuilt table never replays one).
class DesktopPetFloatingEmojiTrigger {
public:
  // Fills the table when empty and the missing kinds, renews passed windows and returns the
  // kind to start now, if any: the first open window not yet played, when `canStart` holds
  // (its key is then used and its entry moves to the next week). A window that cannot start
  // is offered again on the next poll.
  std::optional<DesktopPetFloatingEmojiEffectKind>
  poll(const DesktopPetFloatingEmojiWeeklySchedule& schedule, qint64 now, bool canStart);
  void reschedule(const DesktopPetFloatingEmojiWeeklySchedule& schedule, qint64 after);
  void clearTable() { table_.clear(); }
  const QHash<DesktopPetFloatingEmojiEffectKind, DesktopPetInterval>& table() const {
    return table_;
  }
  const QSet<QString>& usedKeys() const { return usedKeys_; }

private:
  QHash<DesktopPetFloatingEmojiEffectKind, DesktopPetInterval> table_;
  QSet<QString> usedKeys_;
};

} // namespace olvu
