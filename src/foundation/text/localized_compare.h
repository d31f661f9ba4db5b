#pragma once

#include <QByteArray>
#include <QString>

namespace olvu::text {

// The file manager's ordering of names: ignores letter case, compares runs of digits by
// value ("App 2" before "App 10") and follows the locale's collation; < 0, 0 or > 0.
// An empty locale means the current one. Thread-safe.
int localizedStandardCompare(const QString& a, const QString& b, const QString& localeId = {});

// A key whose byte order is that comparison: for any a and b, comparing their keys (as
// QByteArrays) gives the sign of localizedStandardCompare(a, b, localeId). Worth making once
// per name when one list is sorted many times.
QByteArray localizedStandardSortKey(const QString& text, const QString& localeId = {});

} // namespace olvu::text
