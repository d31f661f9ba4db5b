#pragma once

#include <QString>

namespace olvu::text {

// The file manager's ordering of names: ignores letter case, compares runs of digits by
// value ("App 2" before "App 10") and follows the locale's collation; < 0, 0 or > 0.
// An empty locale means the current one. Thread-safe.
int localizedStandardCompare(const QString& a, const QString& b, const QString& localeId = {});

} // namespace olvu::text
