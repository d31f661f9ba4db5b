#pragma once

#include <QString>

#include <optional>

namespace olvu {

// The custom storage limit is typed in whole gigabytes (1 GB = 1024 MB) and stored in MB.
namespace StorageLimitCustomUnit {

inline constexpr qint64 kMaximumLimitMB = qint64(1) << 30; // 1,048,576 GB
inline constexpr qint64 kDefaultLimitMB = 2048;

// The limit in whole gigabytes, rounded up, at least 1, as plain ASCII digits.
QString draftText(qint64 limitMB);
// A positive whole number of gigabytes (ASCII digits, blanks around it allowed) in MB,
// lowered to the maximum's whole gigabytes; nothing for any other text, and nothing when the
// maximum holds no whole gigabyte.
std::optional<qint64> limitMB(const QString& draftText, qint64 maximumLimitMB);
// Whether the draft names more gigabytes than the maximum holds.
bool exceedsMaximum(const QString& draftText, qint64 maximumLimitMB);
// The draft's numeric characters only (the Unicode sense: full-width digits stay).
QString numericCharacters(const QString& text);

} // namespace StorageLimitCustomUnit

} // namespace olvu
