/*
 * Derives from application records what the browser sorts, tests and groups by: a folded name, the
 * day tests and a heading letter. The day tests build a CalendarDay from the caller's instant and
 * zone and pass it to the rules that the row orders also use, so both agree on what counts as
 * today.
 */
#include "search/application_browser_records.h"
#include "search/application_browser_today.h"

#include "foundation/text/folding.h"
#include "foundation/text/graphemes.h"

namespace olvu {
namespace {

constexpr auto kCaseAndDiacritics =
    text::FoldOption::CaseInsensitive | text::FoldOption::DiacriticInsensitive;

} // namespace

QString InstalledApplicationRecord::normalizedDisplayNameFor(const QString& appName) {
  return text::folded(appName, kCaseAndDiacritics, text::currentFoldLocale()).toLower();
}

std::optional<QDateTime> InstalledApplicationBrowserEntry::latestInstallOrUpdateAt() const {
  return latestInstallOrUpdateOf(installedApp);
}

bool InstalledApplicationBrowserEntry::isNewInstallToday(const QDateTime& now,
                                                         const QTimeZone& zone) const {
  return isNewInstallOn(*this, CalendarDay::of(now, zone));
}

bool InstalledApplicationBrowserEntry::isUpdatedToday(const QDateTime& now,
                                                      const QTimeZone& zone) const {
  return isUpdatedOn(*this, CalendarDay::of(now, zone));
}

// Initials "wx" give "W"; a token starting with a digit gives "#". When both pinyin forms are
// empty the count is 0, and testing it first keeps at(0) from reading an empty string.
QString InstalledApplicationBrowserEntry::initialLetterFor(const PinyinToken& token) {
  const QString source = token.initials.isEmpty() ? token.full : token.initials;
  const QString first = text::graphemePrefix(source, 1);
  const QString letter =
      text::folded(first, kCaseAndDiacritics, text::currentFoldLocale()).toUpper();
  if (text::graphemeCount(letter) == 1 && letter.at(0).isLetter()) return letter;
  return QStringLiteral("#");
}

} // namespace olvu
