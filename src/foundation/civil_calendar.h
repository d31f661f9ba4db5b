#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <memory>
#include <optional>

namespace olvu {

// A calendar in a time zone and locale: the Gregorian one of the user's settings (first
// weekday and week numbering from the locale) or the Chinese lunisolar one. Instants are
// milliseconds since 1970-01-01 UTC. Wall times that a zone skips resolve to the first moment
// after the gap, repeated ones to their first occurrence. Not shared between threads.
class CivilCalendar {
public:
  enum class Kind { Gregorian, Chinese };
  struct Settings {
    QByteArray zoneID; // an Olson identifier ("Europe/Berlin")
    QByteArray locale; // an ICU locale ("de_DE")
    bool operator==(const Settings&) const = default;
  };
  // The system's zone and locale read again now (TZ, /etc/localtime; LC_ALL, LC_TIME, LANG),
  // not a default cached at start-up.
  static Settings systemSettings();

  CivilCalendar(Kind kind, Settings settings);
  ~CivilCalendar();
  CivilCalendar(CivilCalendar&&) noexcept;
  CivilCalendar& operator=(CivilCalendar&&) noexcept;

  Kind kind() const { return kind_; }
  const Settings& settings() const { return settings_; }
  // Reopens in other settings when they differ; true when it did.
  bool follow(const Settings& settings);

  struct Fields {
    int year = 0;  // the era's year (Gregorian) or the cycle year (Chinese)
    int month = 0; // 1…12
    int day = 0;
    bool isLeapMonth = false;
    int weekYear = 0; // the year the week belongs to
    int weekOfYear = 0;
  };
  std::optional<Fields> fields(qint64 instant) const;
  std::optional<qint64> startOfDay(qint64 instant) const;
  // The same calendar day as `instant` at hour:00:00.
  std::optional<qint64> atHour(qint64 instant, int hour) const;
  // Wall-clock arithmetic (a day keeps its time of day across a zone's change).
  std::optional<qint64> addDays(qint64 instant, int days) const;
  std::optional<qint64> addWeeks(qint64 instant, int weeks) const;
  // The week containing `instant`: from the start of its first weekday to that of the next
  // week (an hour more or less across a daylight-saving change).
  struct Span {
    qint64 start = 0;
    qint64 end = 0;
  };
  std::optional<Span> weekContaining(qint64 instant) const;
  // 1 = Sunday … 7 = Saturday.
  int firstWeekday() const;

private:
  struct Handle;
  void open();
  Kind kind_;
  Settings settings_;
  std::unique_ptr<Handle> handle_;
};

} // namespace olvu
