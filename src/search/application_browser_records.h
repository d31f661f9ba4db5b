#pragma once

#include "foundation/text/pinyin_token.h"
#include "model/raw_enum.h"
#include "model/recent_app_record.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace olvu {

// One installed application as the applications scan found it. The two cached fields
// spare the browser recomputing them while the user types.
struct InstalledApplicationRecord {
  QString bundleId;
  QString appName;
  QString appPath;
  std::optional<QDateTime> installedAt;
  std::optional<QDateTime> bundleCreatedAt;
  std::optional<QDateTime> updatedAt;
  PinyinToken cachedPinyinToken;
  QString normalizedDisplayName;

  const QString& id() const { return bundleId; }
  bool operator==(const InstalledApplicationRecord&) const = default;

  // The name folded for case and diacritics in the current locale, lower-cased.
  static QString normalizedDisplayNameFor(const QString& appName);
};

// One row of the applications browser.
struct InstalledApplicationBrowserEntry {
  InstalledApplicationRecord installedApp;
  std::optional<RecentAppRecord> usageRecord;
  bool isRunning = false;
  PinyinToken cachedPinyinToken;
  QString initialLetter;

  const QString& id() const { return installedApp.bundleId; }
  bool operator==(const InstalledApplicationBrowserEntry&) const = default;

  // The later of install and update (update on a tie); absent when neither is known.
  std::optional<QDateTime> latestInstallOrUpdateAt() const;
  // Added today and created today.
  bool isNewInstallToday(const QDateTime& now,
                         const QTimeZone& timeZone = QTimeZone::systemTimeZone()) const;
  // Modified today but not created today.
  bool isUpdatedToday(const QDateTime& now,
                      const QTimeZone& timeZone = QTimeZone::systemTimeZone()) const;

  // The heading a row is grouped under: the first character of the pinyin initials (of the
  // full pinyin without initials), folded and upper-cased, when it is a letter; else "#".
  static QString initialLetterFor(const PinyinToken& token);
};

enum class QuickPasteApplicationSortOption { RecentUsage, Alphabetical, UsageFrequency };
template <> struct RawEnumNames<QuickPasteApplicationSortOption> {
  static constexpr std::array names{"recentUsage", "alphabetical", "usageFrequency"};
};

} // namespace olvu
